// The simulation window: its controls, the bars' coupling and restarts, and the timer loop.
#include "ui/Unit2.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/ArenaView.h"
#include "ui/Charts.h"
#include "ui/Fonts.h"
#include "ui/ScrollBar.h"

namespace {

// The timer's period and the simulated time step of one tick, in milliseconds.
constexpr int kTickMs = 15;
constexpr double kMsPerSecond = 1000;
// Simulated seconds after which a run pauses itself.
constexpr double kRunLimitSeconds = 300;
// N x radius above which the bar just moved brings the other back (box units).
constexpr double kMaxCountTimesRadius = 3.5;
// Labels of real values show thousandths.
constexpr long double kLabelScale = 1000;
// Pixels by which a line of a chart title may exceed the title's width before it is broken:
// the substitute Tahoma runs a pixel or two wider than the face the layout was made with.
constexpr int kWrapSlack = 3;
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

const QColor kCream(255, 251, 240);
const QColor kWhite(255, 255, 255);

constexpr int kClientWidth = 1008, kClientHeight = 619;
constexpr int kWindowFontHeight = 11;  // pixels
constexpr int kButtonFontHeight = 24;
constexpr int kLabelFontHeight = 16;

constexpr const char* kCaption = "Симуляция";
constexpr const char* kButtonText = "Пауза/запуск";
constexpr const char* kEndText = "Симуляция завершена";
constexpr const char* kEndTitle = "Сообщение";
// Set by the bar handlers before the window is first seen.
constexpr const char* kValuePlaceholder = "9999";
constexpr const char* kMinPlaceholder = "partCntMin";
constexpr const char* kMaxPlaceholder = "partCntMax";

struct Rect {
  int x, y, w, h;
};

constexpr unsigned kL = Anchors::Left, kT = Anchors::Top, kR = Anchors::Right, kB = Anchors::Bottom;

struct BoxSpec {
  PaintBox* TSimForm::*field;
  Rect rect;
  unsigned anchors;
  bool white;  // brush white, else the window's cream
  void (TSimForm::*handler)(Canvas&);
};

const BoxSpec kBoxes[] = {
    {&TSimForm::paintBox, {8, 8, 484, 397}, kL | kT | kR | kB, true, &TSimForm::paintBoxPaint},
    {&TSimForm::graphArea1, {8, 427, 441, 162}, kL | kR | kB, false, &TSimForm::graphArea1Paint},
    {&TSimForm::graphArea2, {456, 427, 545, 162}, kR | kB, false, &TSimForm::graphArea2Paint},
};

constexpr Rect kButtonRect{499, 8, 502, 49};
constexpr unsigned kButtonAnchors = kT | kR;

struct BarSpec {
  QScrollBar* TSimForm::*field;
  Rect rect;
  int min, max, position;
  void (TSimForm::*handler)();
};

// In keyboard focus order, after the button.
const BarSpec kBars[] = {
    {&TSimForm::scrlbr1, {504, 96, 417, 25}, 2, 350, 2, &TSimForm::scrlbr1Change},
    {&TSimForm::speedScroll, {504, 160, 417, 25}, 0, 100, 2, &TSimForm::speedScrollChange},
    {&TSimForm::sizeScroll, {504, 232, 417, 25}, 0, 1000, 2, &TSimForm::sizeScrollChange},
    {&TSimForm::lengthScroll, {504, 304, 417, 25}, 0, 1000, 2, &TSimForm::lengthScrollChange},
    {&TSimForm::colCntScroll, {504, 376, 417, 25}, 2, 8, 3, &TSimForm::colCntScrollChange},
};
constexpr unsigned kBarAnchors = kT | kR;

enum class LabelStyle {
  Left,       // sizes itself, keeps its left edge
  Right,      // sizes itself, keeps its right edge
  ChartTitle  // fixed size, white, right-aligned, word-wrapped
};

struct LabelSpec {
  QLabel* TSimForm::*field;
  const char* text;
  Rect rect;
  unsigned anchors;
  bool bold;
  LabelStyle style;
};

const LabelSpec kLabels[] = {
    {&TSimForm::lbl1, "Количество частиц", {840, 64, 161, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::partCntLabel,
     kValuePlaceholder,
     {956, 96, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {&TSimForm::partCntMin, kMinPlaceholder, {504, 120, 91, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::partCntMax, kMaxPlaceholder, {825, 120, 96, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::lbl6, "Скорость", {920, 136, 77, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::speedLabel,
     kValuePlaceholder,
     {956, 160, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {&TSimForm::speedMin, kMinPlaceholder, {504, 184, 91, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::speedMax, kMaxPlaceholder, {825, 184, 96, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::lbl7, "Размер", {936, 208, 61, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::sizeLabel, kValuePlaceholder, {956, 232, 40, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::sizeMin, kMinPlaceholder, {504, 256, 91, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::sizeMax, kMaxPlaceholder, {825, 256, 96, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::lbl8, "Длина интервала", {848, 280, 146, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::lengthLabel,
     kValuePlaceholder,
     {956, 304, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {&TSimForm::lengthMin, kMinPlaceholder, {504, 328, 91, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::lengthMax, kMaxPlaceholder, {825, 328, 96, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::lbl9, "Число столкновений", {824, 352, 172, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::colCntLabel,
     kValuePlaceholder,
     {956, 376, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {&TSimForm::colCntMin, kMinPlaceholder, {504, 400, 91, 19}, kT | kR, true, LabelStyle::Left},
    {&TSimForm::colCntMax, kMaxPlaceholder, {825, 400, 96, 19}, kT | kR, true, LabelStyle::Right},
    {&TSimForm::lbl2, "Число реализаций", {8, 412, 134, 19}, kL | kB, false, LabelStyle::Left},
    {&TSimForm::lbl5, "Число реализаций", {456, 412, 134, 19}, kR | kB, false, LabelStyle::Left},
    {&TSimForm::lbl11,
     "Число столкновений на заданной\nдлине траектории",
     {195, 432, 246, 38},
     kR | kB,
     false,
     LabelStyle::ChartTitle},
    {&TSimForm::lbl10,
     "Длина траектории при заданном\nчисле столкновений",
     {844, 432, 149, 57},
     kR | kB,
     false,
     LabelStyle::ChartTitle},
    {&TSimForm::lbl3, "Число столкновений", {296, 596, 151, 19}, kR | kB, false, LabelStyle::Left},
    {&TSimForm::lbl4, "Длина траектории", {864, 592, 136, 19}, kR | kB, false, LabelStyle::Left},
};

// Qt's parent-child tree owns every control: the parent deletes it with itself.
template <class T, class Parent>
T* MakeChild(Parent* parent) {
  return new T(parent);
}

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

void TSimForm::BuildControls() {
  RegisterAppFonts();
  setWindowTitle(QString::fromUtf8(kCaption));
  resize(kClientWidth, kClientHeight);
  setFont(AppFont(kWindowFontHeight));
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kCream);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  anchors_ = MakeChild<Anchors>(this);

  for (const BoxSpec& spec : kBoxes) {
    PaintBox* box = MakeChild<PaintBox>(this);
    box->setGeometry(spec.rect.x, spec.rect.y, spec.rect.w, spec.rect.h);
    box->SetBackground(spec.white ? kWhite : kCream);
    box->SetHandler([this, handler = spec.handler](Canvas& canvas) { (this->*handler)(canvas); });
    anchors_->Add(box, spec.anchors);
    this->*spec.field = box;
  }

  btn1 = MakeChild<QPushButton>(this);
  btn1->setText(QString::fromUtf8(kButtonText));
  btn1->setFont(AppFont(kButtonFontHeight, true));
  btn1->setGeometry(kButtonRect.x, kButtonRect.y, kButtonRect.w, kButtonRect.h);
  anchors_->Add(btn1, kButtonAnchors);
  connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });

  QWidget* previous = btn1;
  for (const BarSpec& spec : kBars) {
    QScrollBar* bar = MakeChild<ScrollBar>(this);
    bar->setGeometry(spec.rect.x, spec.rect.y, spec.rect.w, spec.rect.h);
    bar->setRange(spec.min, spec.max);
    bar->setValue(spec.position);
    // Every way of moving a bar steps by 1; Home and End reach Min and Max by themselves.
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFocusPolicy(Qt::StrongFocus);
    anchors_->Add(bar, kBarAnchors);
    // valueChanged comes at once, inside the call that moved the bar, and only on a change.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, handler = spec.handler](int) { (this->*handler)(); });
    setTabOrder(previous, bar);
    previous = bar;
    this->*spec.field = bar;
  }

  for (const LabelSpec& spec : kLabels) {
    QLabel* label = MakeChild<QLabel>(this);
    label->setFont(AppFont(kLabelFontHeight, spec.bold));
    label->setGeometry(spec.rect.x, spec.rect.y, spec.rect.w, spec.rect.h);
    this->*spec.field = label;
    anchors_->Add(label, spec.anchors);
    const QString text = QString::fromUtf8(spec.text);
    switch (spec.style) {
      case LabelStyle::Left:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetLabelText(label, text);
        break;
      case LabelStyle::Right:
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        SetLabelText(label, text);
        break;
      case LabelStyle::ChartTitle: {
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette white = label->palette();
        white.setColor(QPalette::Window, kWhite);
        label->setPalette(white);
        label->setAutoFillBackground(true);
        SetWrappedText(label, text);
        break;
      }
    }
  }
  // The chart titles lie over the charts' corners.
  lbl11->raise();
  lbl10->raise();

  tmr1 = MakeChild<QTimer>(this);
  tmr1->setTimerType(Qt::PreciseTimer);
  tmr1->setInterval(kTickMs);
  connect(tmr1, &QTimer::timeout, this, [this] {
    ++tmr1Delivering_;
    tmr1Timer();
    --tmr1Delivering_;
  });
  standIn_ = MakeChild<QTimer>(this);
  standIn_->setTimerType(Qt::PreciseTimer);
  connect(standIn_, &QTimer::timeout, this, [this] { tmr1Timer(); });
}

void TSimForm::SetLabelText(QLabel* label, const QString& text) {
  const QRect old = label->geometry();
  label->setText(text);
  label->adjustSize();
  if (label->alignment() & Qt::AlignRight) {
    label->move(old.x() + old.width() - label->width(), old.y());
  } else {
    label->move(old.topLeft());
  }
  anchors_->Refresh(label);
}

void TSimForm::SetWrappedText(QLabel* label, const QString& text) {
  // QLabel's own word wrap breaks a line that fits to the pixel (it measures in fractions of
  // a pixel), so the lines are broken here, at spaces, wherever the next word would run past
  // the label's width by more than the slack that metrics of a substitute face may need.
  const QFontMetrics metrics(label->font());
  const int width = label->width();
  QStringList lines;
  int widest = 0;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width + kWrapSlack) {
        lines << line;
        widest = std::max(widest, metrics.horizontalAdvance(line));
        line = word;
      } else {
        line = longer;
      }
    }
    lines << line;
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  label->setText(lines.join(QLatin1Char('\n')));
  if (widest > width) {
    // Grow leftwards: the title keeps its right edge at the chart's corner.
    const QRect old = label->geometry();
    label->setGeometry(old.x() + old.width() - widest, old.y(), widest, old.height());
    anchors_->Refresh(label);
  }
}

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

void TSimForm::CentreOnScreen() {
  const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!desktop) return;
  QRect frame = frameGeometry();
  frame.moveCenter(desktop->availableGeometry().center());
  move(frame.topLeft());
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
