// The simulation window: one run of the disc gas, its five parameter bars, the pause button,
// the timer loop, the arena and the two charts.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "model/Random.h"
#include "painters/Canvas.h"
#include "report/Summary.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"
#include "stats/PoissonLaw.h"
#include "ui/Anchors.h"
#include "ui/PaintBox.h"

// n / 1000 in the shortest plain decimal form with at most 15 significant digits (halves to
// even beyond that): no trailing zeros, no separator for a whole value, a 0 before the
// separator below 1, a leading '-' when negative.
QString ThousandthsText(int64_t n, const QString& decimalSeparator);

class SimulationWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SimulationWindow(QWidget* parent = nullptr);
  ~SimulationWindow() override;

  // Shows the window application-modal and returns when it has been closed or hidden; the
  // window object stays. Call it while the window is hidden. Returns 0.
  int ShowModal();
  // The client size the window is designed for, and opens at.
  static QSize DesignSize();

  // From now on the window's runs use first, first + 1, ... in the order they start (shows and
  // restarts alike), across shows. Without it each show takes a seed from the clock and the
  // runs of that show count on from it.
  void SeedRunsFrom(uint64_t first);
  // The seed of the current run: SimulationRun built from SeededRandom(seed).
  uint64_t RunSeed() const { return runSeed_; }
  // The window's tooltip: which run this is.
  QString RunTooltip() const;
  // The figures of the current run as the headless tool derives them from a run with the same
  // seed and steps; nothing before the first run. Refills the run's count tree.
  std::optional<Summary> RunFigures();
  // Writes BASE.json (the headless tool's JSON of this run), BASE-chart1.png and
  // BASE-chart2.png (the charts at their present size and the window's pixel ratio). Every
  // file is complete in a temporary before any is renamed into place, so a failure leaves no
  // partial file. Empty on success, else the message for the user.
  QString SaveRun(const QString& base);
  // The charts' tooltips, shown when the pointer rests on a chart: measured mean and variance,
  // the law's mean (and for chart 1 the corrected prediction and the chi-square p-value
  // against the law), all as the headless tool gives them for the same run.
  QString CountChartTooltip();
  QString LengthChartTooltip();
  // Full screen and back; the arena and charts follow their anchors.
  void ToggleFullScreen();

  // Handlers, each run by its event and callable directly.
  void onCreate();
  void onShow();
  void onClose();
  void onTick();
  void onPauseClicked();
  // Ctrl+S: asks for a folder and a name, then SaveRun; a failure is shown in a message box.
  void onSaveRequested();
  void onDiscCountChanged();
  void onSpeedChanged();
  void onSizeChanged();
  void onLengthChanged();
  void onGroupSizeChanged();
  void paintArena(Canvas& canvas);
  void paintCountChart(Canvas& canvas);
  void paintLengthChart(Canvas& canvas);

  void RebuildIntervals();
  void ParametersChanged();
  double SpeedFromPosition(int position) const;
  double SizeFromPosition(int position) const;
  double LengthFromPosition(int position) const;
  void SetSpeedPosition(double speed);
  void SetSizePosition(double radius);
  void SetLengthPosition(double length);
  // (value - fromLow) / (fromHigh - fromLow) * (toHigh - toLow) + toLow, in that order and in
  // extended precision; callers that need a double narrow the result.
  // A text of this window in the installed language; the texts are written in Russian and
  // marked with QT_TRANSLATE_NOOP("SimulationWindow", ...).
  static QString Translated(const char* text);
  static long double MapRange(long double value, long double fromLow, long double fromHigh,
                              long double toLow, long double toHigh);

  // Controls; Qt's parent-child tree owns them.
  PaintBox* arenaBox;
  PaintBox* countChartBox;
  PaintBox* lengthChartBox;
  QPushButton* pauseButton;
  QLabel* discCountTitle;
  QScrollBar* discCountBar;
  QLabel* discCountValue;
  QLabel* discCountMin;
  QLabel* discCountMax;
  QLabel* speedTitle;
  QScrollBar* speedBar;
  QLabel* speedValue;
  QLabel* speedMin;
  QLabel* speedMax;
  QLabel* sizeTitle;
  QScrollBar* sizeBar;
  QLabel* sizeValue;
  QLabel* sizeMin;
  QLabel* sizeMax;
  QLabel* lengthTitle;
  QScrollBar* lengthBar;
  QLabel* lengthValue;
  QLabel* lengthMin;
  QLabel* lengthMax;
  QLabel* groupSizeTitle;
  QScrollBar* groupSizeBar;
  QLabel* groupSizeValue;
  QLabel* groupSizeMin;
  QLabel* groupSizeMax;
  QLabel* countChartYTitle;
  QLabel* lengthChartYTitle;
  QLabel* countChartTitle;
  QLabel* lengthChartTitle;
  QLabel* countChartXTitle;
  QLabel* lengthChartXTitle;
  QTimer* tickTimer;

  // The window's state.
  std::unique_ptr<SimulationRun> run;     // the current run
  std::unique_ptr<BrokenLineList> lines;  // the tracer's intervals as last rebuilt
  bool paused = false;
  std::unique_ptr<PoissonLaw> poisson;  // for the window's whole life
  bool settingBars = false;             // the show is setting the bars: restart nothing
  double elapsed = 0;                   // simulated seconds since the show or the last stop
  int64_t stepsThisRun = 0;             // steps of kStepMs the current run has made

  // Diagnostics for tests and soak runs.
  struct BarChange {
    const QScrollBar* bar;
    int position;    // the bar's position when its handler began
    bool restarted;  // its ParametersChanged replaced the run
  };
  std::deque<BarChange> changeLog;  // one entry per finished bar handler, oldest first; bounded
  int64_t restarts = 0;             // runs replaced by ParametersChanged
  int64_t advances = 0;             // Advance calls made by the timer
  SeededRandom rng{0};              // the generator of every run; seeded from the clock at show

 signals:
  // The window has been hidden or closed (not merely minimised).
  void Hidden();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Answers the charts' tooltip requests with the figures of the moment.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls from the window's tables, in this order: the three paint boxes, the button
  // and the bars in focus order, the labels, the timers.
  void BuildControls();
  void BuildBoxes();
  void BuildButtonAndBars();
  void BuildLabels();
  void BuildTimers();
  // Sizes the label to its text, keeping its left or (right-aligned) right edge.
  void SetLabelText(QLabel* label, const QString& text);
  // Breaks the text into lines of the label's width at spaces and keeps the label's size,
  // growing it leftwards (right edge kept) when a line is a few pixels wider.
  void SetWrappedText(QLabel* label, const QString& text);
  void WriteIntLabels(const QScrollBar* bar, QLabel* minLabel, QLabel* maxLabel,
                      QLabel* valueLabel);
  void WriteRealLabels(const QScrollBar* bar, double low, double high, QLabel* minLabel,
                       QLabel* maxLabel, QLabel* valueLabel);
  void FinishChange(const QScrollBar* bar, int position);
  void ShowEndOfRunMessage();
  void CentreOnScreen();
  // Space, F11 and Ctrl+S anywhere in the window.
  void BuildShortcuts();
  // Seeds rng for the run about to be built and records the seed.
  void SeedNextRun();
  void UpdateRunTooltip();

  Anchors* anchors_;
  // Qt holds back a timer's next events while its own timeout handler runs, so while the
  // end-of-run box is open inside a tick that tickTimer delivered, this stand-in delivers the
  // ticks.
  QTimer* standIn_;
  int tickTimerDepth_ = 0;   // depth of ticks delivered by tickTimer itself
  bool seedsFixed_ = false;  // SeedRunsFrom was called: shows do not take the clock's seed
  uint64_t seedBase_ = 0;    // seed of the first run counted in runsSeeded_
  uint64_t runsSeeded_ = 0;  // runs started from seedBase_ (seeds wrap modulo 2^64)
  uint64_t runSeed_ = 0;
};
