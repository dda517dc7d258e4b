// The simulation window: one run of the disc gas, its five parameter bars, the pause button,
// the timer loop, the arena and the two charts.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "page/PageKeys.h"
#include "page/SimulationPage.h"
#include "painters/ArenaPainter.h"
#include "painters/Canvas.h"
#include "report/Summary.h"
#include "ui/Anchors.h"
#include "ui/BarRow.h"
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
  void SeedRunsFrom(uint64_t first) { page_.SeedRunsFrom(first); }
  // The seed of the current run: SimulationRun built from SeededRandom(seed).
  uint64_t RunSeed() const { return page_.RunSeed(); }
  // The figures of the current run as the headless tool derives them from a run with the same
  // seed and steps; nothing before the first run.
  std::optional<Summary> RunFigures() const;
  // Writes BASE.json (the headless tool's JSON of this run), BASE-chart1.png and
  // BASE-chart2.png (the charts at their present size and the window's pixel ratio). Every
  // file is complete in a temporary before any is renamed into place, so a failure leaves no
  // partial file. Empty on success, else the message for the user.
  QString SaveRun(const QString& base);
  // The charts' tooltips, shown when the pointer rests on a chart: measured mean and variance,
  // the law's mean (and for chart 1 the corrected prediction and the chi-square p-value
  // against the law), all as the headless tool gives them for the same run.
  QString CountChartTooltip() const;
  QString LengthChartTooltip() const;

  // One bar with its labels, as the user sees and moves it.
  const BarRow& Row(Bar bar) const { return *rows_[static_cast<std::size_t>(bar)]; }

  // The page whose state the window shows: the bars, the run, the pause, the statistics.
  const SimulationPage& Page() const { return page_; }
  // For benchmarks and soak runs that advance the run without the window; what they change
  // shows from the next tick or bar move.
  SimulationPage& Page() { return page_; }

  // One tick of the window's clock, exactly what each timeout of its 15 ms timer does: the
  // arena repainted, then the page's advance by one timer period of real time (one step at full
  // speed, fewer in slow motion), then both charts when it advanced the run, and the end-of-run
  // message when it stopped it. Public as the one seam for tests, benchmarks and tools that
  // need time to pass deterministically: they stop the timer (object name "tickTimer", a child
  // of the window) and tick by hand, without reaching into the window.
  void Tick();

  // A text of this window in the installed language; the texts are written in Russian and
  // marked with QT_TRANSLATE_NOOP("SimulationWindow", ...).
  static QString Translated(const char* text);

 signals:
  // The window has been hidden or closed (not merely minimised).
  void Hidden();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Answers the charts' tooltip requests with the figures of the moment.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The painters' colours and pens: the projector's while the page says so, else as designed.
  const PainterProfile& Profile() const { return ProfileFor(page_.Projector()); }
  // The button's handler, and the paint boxes' handlers.
  void onPauseClicked();
  void paintArena(Canvas& canvas);
  // The arena in the given profile, with or without the tracer's path: while running, from the
  // kept layer of the square and the path (only the lines recorded since the last paint are
  // drawn on it), else whole. paintArena paints the page's profile and choice of path.
  void PaintArenaIn(Canvas& canvas, const PainterProfile& profile, TracerPath tracerPath);
  void paintCountChart(Canvas& canvas);
  void paintLengthChart(Canvas& canvas);
  // The window's tooltip: which run this is.
  QString RunTooltip() const;
  // Full screen and back; the arena and charts follow their anchors.
  void ToggleFullScreen();
  // The show's and the close's handlers, from showEvent and hideEvent.
  void onShow();
  void onClose();
  // Ctrl+S: asks for a folder and a name, then SaveRun; a failure is shown in a message box.
  void onSaveRequested();
  // The controls from the window's tables, in this order: the three paint boxes, the button
  // and the bars' rows in focus order, the charts' captions, the timer. Each has an object name
  // (the names in the tables), by which tests and tools find it.
  void BuildControls();
  void BuildBoxes();
  void BuildButtonAndRows();
  void BuildCaptions();
  void BuildTimers();
  // Sizes the label to its text, keeping its left or (right-aligned) right edge.
  void SetLabelText(QLabel* label, const QString& text);
  // Breaks the text into lines of the label's width at spaces and keeps the label's size,
  // growing it leftwards (right edge kept) when a line is a few pixels wider.
  void SetWrappedText(QLabel* label, const QString& text);
  // The user moved a bar: the page's move, then every bar and label from the page.
  void onBarMoved(Bar bar, int position);
  // The five bars at the page's positions (without notifications) and their labels.
  void ShowBars();
  // Opens the end-of-run message without waiting for it: the timer goes on ticking.
  void ShowEndOfRunMessage();
  void CentreOnScreen();
  // Every key of the page's table anywhere in the window, and the charts' tooltips.
  void BuildShortcuts();
  void UpdateRunTooltip();
  // The lecture tools (SimulationWindowTools.cpp): one window-wide action for each row of the
  // page's table of keys, the arena's context menu with the rows it lists, the key help and
  // the tools' state beside the pause button.
  void BuildTools();
  void DoAction(PageAction action);
  void ShowToolsState();
  void ShowArenaMenu(const QPoint& position);
  void ShowKeyHelp();

  SimulationPage page_;
  // Controls; Qt's parent-child tree owns them.
  PaintBox* arenaBox;
  PaintBox* countChartBox;
  PaintBox* lengthChartBox;
  QPushButton* pauseButton;
  std::array<BarRow*, kBarCount> rows_{};  // in the page's order of the bars
  QTimer* tickTimer;
  Anchors* anchors_;
  QMessageBox* endOfRunBox_ = nullptr;  // made at the first stop; Qt's tree owns it
  // The tools' widgets; Qt's tree owns them. The label is hidden in the default state.
  QLabel* toolsStateLabel_ = nullptr;
  QMenu* arenaMenu_ = nullptr;
  QDialog* keyHelp_ = nullptr;  // made at its first show
  // The arena's square with the tracer's recorded path, in the paint box's pixels (transparent
  // beyond what the path layer draws), and what it was drawn for.
  QImage arenaLayer_;
  PathLayer arenaLayerState_;
};
