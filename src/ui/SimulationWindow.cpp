// The simulation window's behaviour: the bars' coupling and restarts, the timer loop with its
// automatic stop, and the show and close of the window.
#include "ui/SimulationWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QLocale>
#include <QMessageBox>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "painters/NumberText.h"
#include "run/RunDefaults.h"
#include "ui/ScreenFit.h"

namespace {

// The timer's interval is in milliseconds, simulated time in seconds.
constexpr double kMsPerSecond = 1000;
// Simulated seconds after which a run pauses itself.
// N x radius above which the bar just moved brings the other back (box units).
constexpr double kMaxCountTimesRadius = 3.5;
// Labels of real values show thousandths.
constexpr long double kLabelScale = 1000;
// Changes kept in the diagnostic log.
constexpr std::size_t kChangeLogLimit = 4096;

// The real value at each end of the three mapped bars.
constexpr double kSpeedLow = 0.0001, kSpeedHigh = 1;   // box units per second
constexpr double kSizeLow = 0.01, kSizeHigh = 0.035;   // disc radius, box units
constexpr double kLengthLow = 0.1, kLengthHigh = 0.5;  // interval length, box units

// The run that every show starts.

constexpr const char* kEndText = QT_TRANSLATE_NOOP("SimulationWindow", "Симуляция завершена");
constexpr const char* kEndTitle = QT_TRANSLATE_NOOP("SimulationWindow", "Сообщение");

// Nearest integer, halves to even, after clamping to the bar's range.
int BarPosition(const QScrollBar* bar, long double value) {
  const long double clamped = std::clamp<long double>(value, bar->minimum(), bar->maximum());
  return static_cast<int>(std::nearbyint(clamped));
}

QString RealText(long double value) {
  return ThousandthsText(std::llrint(value * kLabelScale), QLocale().decimalPoint());
}

}  // namespace

QString ThousandthsText(int64_t n, const QString& decimalSeparator) {
  return QString::fromStdString(ThousandthsString(n, decimalSeparator.toStdString()));
}

SimulationWindow::SimulationWindow(QWidget* parent) : QWidget(parent) {
  BuildControls();
  onCreate();
}

SimulationWindow::~SimulationWindow() = default;

void SimulationWindow::onCreate() {
  poisson = std::make_unique<PoissonLaw>();
  BuildShortcuts();
}

void SimulationWindow::onShow() {
  if (!seedsFixed_) {
    seedBase_ = ClockSeed();
    runsSeeded_ = 0;
  }
  SeedNextRun();
  // Qt composes every paint of a widget off screen and copies it at once already, so the
  // double-buffered painting that the repaints every tick need is always on.
  paused = false;
  run.reset();
  run = std::make_unique<SimulationRun>(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength,
                                        kDefaultGroupSize, kDefaultSpeed, rng);
  settingBars = true;
  discCountBar->setValue(static_cast<int>(run->model.discs.size()));
  SetSpeedPosition(run->speed);
  SetSizePosition(run->radius);
  SetLengthPosition(run->intervalLength);
  groupSizeBar->setValue(run->groupSize);
  settingBars = false;
  stepsThisRun = 0;
  UpdateRunTooltip();
  tickTimer->start();
  elapsed = 0;
}

void SimulationWindow::onClose() {
  tickTimer->stop();
  standIn_->stop();
}

void SimulationWindow::onTick() {
  arenaBox->repaint();
  if (paused) return;
  if (!run) return;  // never shown and no bar moved: there is no run yet
  const int interval = tickTimer->interval();
  elapsed = elapsed + interval / kMsPerSecond;
  if (elapsed > kRunLimitSeconds) {
    elapsed = 0;
    pauseButton->click();
    ShowEndOfRunMessage();
  }
  run->Advance(static_cast<double>(interval));
  ++advances;
  ++stepsThisRun;
  RebuildIntervals();
}

void SimulationWindow::ShowEndOfRunMessage() {
  QMessageBox box(QMessageBox::NoIcon, Translated(kEndTitle), Translated(kEndText), QMessageBox::Ok,
                  this);
  if (tickTimerDepth_ > 0 && tickTimer->isActive()) standIn_->start(tickTimer->interval());
  box.exec();
  standIn_->stop();
}

void SimulationWindow::RebuildIntervals() {
  lines.reset();
  if (run) lines = run->BuildIntervals();
  countChartBox->repaint();
  lengthChartBox->repaint();
}

void SimulationWindow::onPauseClicked() {
  paused = !paused;
  RebuildIntervals();
}

long double SimulationWindow::MapRange(long double value, long double fromLow, long double fromHigh,
                                       long double toLow, long double toHigh) {
  const long double offset = value - fromLow;
  const long double fromSpan = fromHigh - fromLow;
  const long double fraction = offset / fromSpan;
  const long double toSpan = toHigh - toLow;
  const long double scaled = fraction * toSpan;
  return scaled + toLow;
}

double SimulationWindow::SpeedFromPosition(int position) const {
  return static_cast<double>(
      MapRange(position, speedBar->minimum(), speedBar->maximum(), kSpeedLow, kSpeedHigh));
}

double SimulationWindow::SizeFromPosition(int position) const {
  return static_cast<double>(
      MapRange(position, sizeBar->minimum(), sizeBar->maximum(), kSizeLow, kSizeHigh));
}

double SimulationWindow::LengthFromPosition(int position) const {
  return static_cast<double>(
      MapRange(position, lengthBar->minimum(), lengthBar->maximum(), kLengthLow, kLengthHigh));
}

void SimulationWindow::SetSpeedPosition(double speed) {
  speedBar->setValue(BarPosition(
      speedBar, MapRange(speed, kSpeedLow, kSpeedHigh, speedBar->minimum(), speedBar->maximum())));
}

void SimulationWindow::SetSizePosition(double radius) {
  sizeBar->setValue(BarPosition(
      sizeBar, MapRange(radius, kSizeLow, kSizeHigh, sizeBar->minimum(), sizeBar->maximum())));
}

void SimulationWindow::SetLengthPosition(double length) {
  lengthBar->setValue(BarPosition(lengthBar, MapRange(length, kLengthLow, kLengthHigh,
                                                      lengthBar->minimum(), lengthBar->maximum())));
}

void SimulationWindow::WriteIntLabels(const QScrollBar* bar, QLabel* minLabel, QLabel* maxLabel,
                                      QLabel* valueLabel) {
  SetLabelText(minLabel, QString::number(bar->minimum()));
  SetLabelText(maxLabel, QString::number(bar->maximum()));
  SetLabelText(valueLabel, QString::number(bar->value()));
}

void SimulationWindow::WriteRealLabels(const QScrollBar* bar, double low, double high,
                                       QLabel* minLabel, QLabel* maxLabel, QLabel* valueLabel) {
  const auto value = [&](int position) {
    return MapRange(position, bar->minimum(), bar->maximum(), low, high);
  };
  SetLabelText(minLabel, RealText(value(bar->minimum())));
  SetLabelText(maxLabel, RealText(value(bar->maximum())));
  SetLabelText(valueLabel, RealText(value(bar->value())));
}

void SimulationWindow::FinishChange(const QScrollBar* bar, int position) {
  const int64_t before = restarts;
  ParametersChanged();
  if (changeLog.size() >= kChangeLogLimit) changeLog.pop_front();
  changeLog.push_back(BarChange{bar, position, restarts != before});
}

void SimulationWindow::onDiscCountChanged() {
  const int position = discCountBar->value();
  const double r = SizeFromPosition(sizeBar->value());
  const int n = discCountBar->value();
  if (r * n > kMaxCountTimesRadius) SetSizePosition(kMaxCountTimesRadius / n);
  WriteIntLabels(discCountBar, discCountMin, discCountMax, discCountValue);
  FinishChange(discCountBar, position);
}

void SimulationWindow::onSpeedChanged() {
  const int position = speedBar->value();
  WriteRealLabels(speedBar, kSpeedLow, kSpeedHigh, speedMin, speedMax, speedValue);
  FinishChange(speedBar, position);
}

void SimulationWindow::onSizeChanged() {
  const int position = sizeBar->value();
  const double r = SizeFromPosition(sizeBar->value());
  if (r * discCountBar->value() > kMaxCountTimesRadius) {
    const double fresh = SizeFromPosition(sizeBar->value());
    discCountBar->setValue(BarPosition(discCountBar, kMaxCountTimesRadius / fresh));
  }
  WriteRealLabels(sizeBar, kSizeLow, kSizeHigh, sizeMin, sizeMax, sizeValue);
  FinishChange(sizeBar, position);
}

void SimulationWindow::onLengthChanged() {
  const int position = lengthBar->value();
  WriteRealLabels(lengthBar, kLengthLow, kLengthHigh, lengthMin, lengthMax, lengthValue);
  FinishChange(lengthBar, position);
}

void SimulationWindow::onGroupSizeChanged() {
  const int position = groupSizeBar->value();
  WriteIntLabels(groupSizeBar, groupSizeMin, groupSizeMax, groupSizeValue);
  FinishChange(groupSizeBar, position);
}

void SimulationWindow::ParametersChanged() {
  if (settingBars) return;
  run.reset();
  SeedNextRun();
  run =
      std::make_unique<SimulationRun>(discCountBar->value(), SizeFromPosition(sizeBar->value()),
                                      LengthFromPosition(lengthBar->value()), groupSizeBar->value(),
                                      SpeedFromPosition(speedBar->value()), rng);
  ++restarts;
  stepsThisRun = 0;
  UpdateRunTooltip();
}

void SimulationWindow::paintArena(Canvas& canvas) {
  PaintArena(canvas, arenaBox->PixelWidth(), arenaBox->PixelHeight(), run.get(), paused,
             lines.get());
}

void SimulationWindow::paintCountChart(Canvas& canvas) {
  PaintCountChart(canvas, countChartBox->PixelWidth(), countChartBox->PixelHeight(), run.get(),
                  lines.get(), *poisson);
}

void SimulationWindow::paintLengthChart(Canvas& canvas) {
  PaintLengthChart(canvas, lengthChartBox->PixelWidth(), lengthChartBox->PixelHeight(), run.get(),
                   *poisson);
}

void SimulationWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: not a new show
  // Resizable, but never below its design size where the screen has room: smaller, the bars
  // would overlap the charts. Where it has not, the window shrinks to the screen, so that no
  // part of it opens out of reach.
  setMinimumSize(MinimumSizeOnScreen(this, DesignSize()));
  ShrinkToScreen(this);
  CentreOnScreen();
  KeepWhollyOnScreen(this);
  onShow();
}

void SimulationWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window is still open
  onClose();
  emit Hidden();
}

int SimulationWindow::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  const auto connection = connect(this, &SimulationWindow::Hidden, &loop, &QEventLoop::quit);
  show();
  if (isVisible()) loop.exec();
  disconnect(connection);
  return 0;
}
