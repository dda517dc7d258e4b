// The simulation window's behaviour: the bars' coupling and restarts, the timer loop with its
// automatic stop, and the show and close of the window.
#include "ui/Unit2.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QLocale>
#include <QMessageBox>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/ArenaView.h"
#include "ui/Charts.h"

namespace {

// The timer's interval is in milliseconds, simulated time in seconds.
constexpr double kMsPerSecond = 1000;
// Simulated seconds after which a run pauses itself.
constexpr double kRunLimitSeconds = 300;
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
constexpr int32_t kDefaultCount = 100;
constexpr double kDefaultRadius = 0.035;
constexpr double kDefaultLength = 0.3;
constexpr int32_t kDefaultGroupSize = 2;
constexpr double kDefaultSpeed = 1;

constexpr const char* kEndText = "Симуляция завершена";
constexpr const char* kEndTitle = "Сообщение";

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
  constexpr std::size_t kMaxDigits = 15;
  constexpr int kFractionDigits = 3;
  const bool negative = n < 0;
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  if (digits.size() > kMaxDigits) {
    // Round the digit string to kMaxDigits significant digits, halves to even.
    const std::string rest = digits.substr(kMaxDigits);
    std::string kept = digits.substr(0, kMaxDigits);
    const std::string half = "5" + std::string(rest.size() - 1, '0');
    const bool odd = (kept.back() - '0') % 2 == 1;
    if (rest > half || (rest == half && odd)) {
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i >= 0) {
        ++kept[i];
      } else {
        kept.insert(kept.begin(), '1');
      }
    }
    // A carry out of the front makes kept one digit longer, and the value with it.
    digits = kept + std::string(digits.size() - kMaxDigits, '0');
  }
  if (digits.size() <= kFractionDigits) {
    digits.insert(0, kFractionDigits + 1 - digits.size(), '0');
  }
  std::string whole = digits.substr(0, digits.size() - kFractionDigits);
  std::string fraction = digits.substr(digits.size() - kFractionDigits);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  QString text = QString::fromStdString(whole);
  if (!fraction.empty()) text += decimalSeparator + QString::fromStdString(fraction);
  if (negative && text != QStringLiteral("0")) text.prepend(QLatin1Char('-'));
  return text;
}

TSimForm::TSimForm(QWidget* parent) : QWidget(parent) {
  BuildControls();
  FormCreate();
}

TSimForm::~TSimForm() = default;

void TSimForm::FormCreate() {
  poisson = std::make_unique<TPoisson>();
}

void TSimForm::FormShow() {
  rng.Seed(ClockSeed());
  // Qt composes every paint of a widget off screen and copies it at once already, so the
  // double-buffered painting that the repaints every tick need is always on.
  paused = false;
  controller.reset();
  controller = std::make_unique<TController>(kDefaultCount, kDefaultRadius, kDefaultLength,
                                             kDefaultGroupSize, kDefaultSpeed, rng);
  settingBars = true;
  scrlbr1->setValue(static_cast<int>(controller->model.discs.size()));
  SetSpeedPosition(controller->speed);
  SetSizePosition(controller->radius);
  SetLengthPosition(controller->intervalLength);
  colCntScroll->setValue(controller->groupSize);
  settingBars = false;
  tmr1->start();
  elapsed = 0;
}

void TSimForm::FormClose() {
  tmr1->stop();
  standIn_->stop();
}

void TSimForm::tmr1Timer() {
  paintBox->repaint();
  if (paused) return;
  if (!controller) return;  // never shown and no bar moved: there is no run yet
  const int interval = tmr1->interval();
  elapsed = elapsed + interval / kMsPerSecond;
  if (elapsed > kRunLimitSeconds) {
    elapsed = 0;
    btn1->click();
    ShowEndOfRunMessage();
  }
  controller->Advance(static_cast<double>(interval));
  ++advances;
  RebuildIntervals();
}

void TSimForm::ShowEndOfRunMessage() {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kEndTitle), QString::fromUtf8(kEndText),
                  QMessageBox::Ok, this);
  if (tmr1Delivering_ > 0 && tmr1->isActive()) standIn_->start(tmr1->interval());
  box.exec();
  standIn_->stop();
}

void TSimForm::RebuildIntervals() {
  lines.reset();
  if (controller) lines = controller->BuildIntervals();
  graphArea1->repaint();
  graphArea2->repaint();
}

void TSimForm::btn1Click() {
  paused = !paused;
  RebuildIntervals();
}

long double TSimForm::MapRange(long double value, long double fromLow, long double fromHigh,
                               long double toLow, long double toHigh) {
  const long double offset = value - fromLow;
  const long double fromSpan = fromHigh - fromLow;
  const long double fraction = offset / fromSpan;
  const long double toSpan = toHigh - toLow;
  const long double scaled = fraction * toSpan;
  return scaled + toLow;
}

double TSimForm::SpeedFromPosition(int position) const {
  return static_cast<double>(
      MapRange(position, speedScroll->minimum(), speedScroll->maximum(), kSpeedLow, kSpeedHigh));
}

double TSimForm::SizeFromPosition(int position) const {
  return static_cast<double>(
      MapRange(position, sizeScroll->minimum(), sizeScroll->maximum(), kSizeLow, kSizeHigh));
}

double TSimForm::LengthFromPosition(int position) const {
  return static_cast<double>(MapRange(position, lengthScroll->minimum(), lengthScroll->maximum(),
                                      kLengthLow, kLengthHigh));
}

void TSimForm::SetSpeedPosition(double speed) {
  speedScroll->setValue(BarPosition(
      speedScroll,
      MapRange(speed, kSpeedLow, kSpeedHigh, speedScroll->minimum(), speedScroll->maximum())));
}

void TSimForm::SetSizePosition(double radius) {
  sizeScroll->setValue(BarPosition(
      sizeScroll,
      MapRange(radius, kSizeLow, kSizeHigh, sizeScroll->minimum(), sizeScroll->maximum())));
}

void TSimForm::SetLengthPosition(double length) {
  lengthScroll->setValue(BarPosition(
      lengthScroll,
      MapRange(length, kLengthLow, kLengthHigh, lengthScroll->minimum(), lengthScroll->maximum())));
}

void TSimForm::WriteIntLabels(const QScrollBar* bar, QLabel* minLabel, QLabel* maxLabel,
                              QLabel* valueLabel) {
  SetLabelText(minLabel, QString::number(bar->minimum()));
  SetLabelText(maxLabel, QString::number(bar->maximum()));
  SetLabelText(valueLabel, QString::number(bar->value()));
}

void TSimForm::WriteRealLabels(const QScrollBar* bar, double low, double high, QLabel* minLabel,
                               QLabel* maxLabel, QLabel* valueLabel) {
  const auto value = [&](int position) {
    return MapRange(position, bar->minimum(), bar->maximum(), low, high);
  };
  SetLabelText(minLabel, RealText(value(bar->minimum())));
  SetLabelText(maxLabel, RealText(value(bar->maximum())));
  SetLabelText(valueLabel, RealText(value(bar->value())));
}

void TSimForm::FinishChange(const QScrollBar* bar, int position) {
  const int64_t before = restarts;
  ParametersChanged();
  if (changeLog.size() >= kChangeLogLimit) changeLog.pop_front();
  changeLog.push_back(BarChange{bar, position, restarts != before});
}

void TSimForm::scrlbr1Change() {
  const int position = scrlbr1->value();
  const double r = SizeFromPosition(sizeScroll->value());
  const int n = scrlbr1->value();
  if (r * n > kMaxCountTimesRadius) SetSizePosition(kMaxCountTimesRadius / n);
  WriteIntLabels(scrlbr1, partCntMin, partCntMax, partCntLabel);
  FinishChange(scrlbr1, position);
}

void TSimForm::speedScrollChange() {
  const int position = speedScroll->value();
  WriteRealLabels(speedScroll, kSpeedLow, kSpeedHigh, speedMin, speedMax, speedLabel);
  FinishChange(speedScroll, position);
}

void TSimForm::sizeScrollChange() {
  const int position = sizeScroll->value();
  const double r = SizeFromPosition(sizeScroll->value());
  if (r * scrlbr1->value() > kMaxCountTimesRadius) {
    const double fresh = SizeFromPosition(sizeScroll->value());
    scrlbr1->setValue(BarPosition(scrlbr1, kMaxCountTimesRadius / fresh));
  }
  WriteRealLabels(sizeScroll, kSizeLow, kSizeHigh, sizeMin, sizeMax, sizeLabel);
  FinishChange(sizeScroll, position);
}

void TSimForm::lengthScrollChange() {
  const int position = lengthScroll->value();
  WriteRealLabels(lengthScroll, kLengthLow, kLengthHigh, lengthMin, lengthMax, lengthLabel);
  FinishChange(lengthScroll, position);
}

void TSimForm::colCntScrollChange() {
  const int position = colCntScroll->value();
  WriteIntLabels(colCntScroll, colCntMin, colCntMax, colCntLabel);
  FinishChange(colCntScroll, position);
}

void TSimForm::ParametersChanged() {
  if (settingBars) return;
  controller.reset();
  controller = std::make_unique<TController>(
      scrlbr1->value(), SizeFromPosition(sizeScroll->value()),
      LengthFromPosition(lengthScroll->value()), colCntScroll->value(),
      SpeedFromPosition(speedScroll->value()), rng);
  ++restarts;
}

void TSimForm::paintBoxPaint(Canvas& canvas) {
  PaintArena(canvas, paintBox->width(), paintBox->height(), controller.get(), paused, lines.get());
}

void TSimForm::graphArea1Paint(Canvas& canvas) {
  PaintChart1(canvas, graphArea1->width(), graphArea1->height(), controller.get(), lines.get(),
              *poisson);
}

void TSimForm::graphArea2Paint(Canvas& canvas) {
  PaintChart2(canvas, graphArea2->width(), graphArea2->height(), controller.get(), *poisson);
}

void TSimForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: not a new show
  CentreOnScreen();
  FormShow();
}

void TSimForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window is still open
  FormClose();
  emit Hidden();
}

int TSimForm::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  const auto connection = connect(this, &TSimForm::Hidden, &loop, &QEventLoop::quit);
  show();
  if (isVisible()) loop.exec();
  disconnect(connection);
  return 0;
}
