// The simulation window's controls: their table of positions, texts and fonts, and the labels
// that size themselves to their text.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "page/SimulationPage.h"
#include "painters/Fonts.h"
#include "painters/WindowLook.h"
#include "run/RunDefaults.h"
#include "ui/ScrollBar.h"
#include "ui/SimulationWindow.h"

namespace {

// Pixels by which a line of a chart title may exceed the title's width before it is broken:
// the substitute Tahoma runs a pixel or two wider than the face the layout was made with.
constexpr int kWrapSlack = 3;

const QColor kCream = Canvas::ToQColor(kWindowCream);
const QColor kWhite = Canvas::ToQColor(kPaperWhite);

constexpr int kClientWidth = 1008, kClientHeight = 619;
constexpr int kButtonFontHeight = 24;
constexpr int kLabelFontHeight = 16;

constexpr const char* kCaption = QT_TRANSLATE_NOOP("SimulationWindow", "Симуляция");
constexpr const char* kButtonText = QT_TRANSLATE_NOOP("SimulationWindow", "Пауза/запуск");
// Set by the bar handlers before the window is first seen.
constexpr const char* kValuePlaceholder = "9999";
constexpr const char* kMinPlaceholder = "partCntMin";
constexpr const char* kMaxPlaceholder = "partCntMax";

struct Rect {
  int x, y, w, h;
};

constexpr unsigned kL = Anchors::Left, kT = Anchors::Top, kR = Anchors::Right, kB = Anchors::Bottom;

struct BoxEntry {
  PaintBox* SimulationWindow::*field;
  Rect rect;
  unsigned anchors;
  bool white;  // brush white, else the window's cream
  void (SimulationWindow::*handler)(Canvas&);
};

const BoxEntry kBoxes[] = {
    {&SimulationWindow::arenaBox,
     {8, 8, 484, 397},
     kL | kT | kR | kB,
     true,
     &SimulationWindow::paintArena},
    {&SimulationWindow::countChartBox,
     {8, 427, 441, 162},
     kL | kR | kB,
     false,
     &SimulationWindow::paintCountChart},
    {&SimulationWindow::lengthChartBox,
     {456, 427, 545, 162},
     kR | kB,
     false,
     &SimulationWindow::paintLengthChart},
};

constexpr Rect kButtonRect{499, 8, 502, 49};
constexpr unsigned kButtonAnchors = kT | kR;

struct BarEntry {
  Rect rect;
  Bar bar;  // its range and behaviour are the page's
};

// In keyboard focus order, after the button.
const BarEntry kBars[] = {
    {{504, 96, 417, 25}, Bar::kDiscCount},  {{504, 160, 417, 25}, Bar::kSpeed},
    {{504, 232, 417, 25}, Bar::kSize},      {{504, 304, 417, 25}, Bar::kLength},
    {{504, 376, 417, 25}, Bar::kGroupSize},
};
constexpr unsigned kBarAnchors = kT | kR;

enum class LabelStyle {
  Left,       // sizes itself, keeps its left edge
  Right,      // sizes itself, keeps its right edge
  ChartTitle  // fixed size, white, right-aligned, word-wrapped
};

struct LabelEntry {
  // The window's own label, or (field nullptr) the label rowField of the row of bar `row`.
  QLabel* SimulationWindow::*field;
  Bar row;
  QLabel* BarRow::*rowField;
  const char* text;
  Rect rect;
  unsigned anchors;
  bool bold;
  LabelStyle style;
};

const LabelEntry kLabels[] = {
    {nullptr,
     Bar::kDiscCount,
     &BarRow::title,
     QT_TRANSLATE_NOOP("SimulationWindow", "Количество частиц"),
     {840, 64, 161, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kDiscCount,
     &BarRow::value,
     kValuePlaceholder,
     {956, 96, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kDiscCount,
     &BarRow::min,
     kMinPlaceholder,
     {504, 120, 91, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kDiscCount,
     &BarRow::max,
     kMaxPlaceholder,
     {825, 120, 96, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kSpeed,
     &BarRow::title,
     QT_TRANSLATE_NOOP("SimulationWindow", "Скорость"),
     {920, 136, 77, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kSpeed,
     &BarRow::value,
     kValuePlaceholder,
     {956, 160, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kSpeed,
     &BarRow::min,
     kMinPlaceholder,
     {504, 184, 91, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kSpeed,
     &BarRow::max,
     kMaxPlaceholder,
     {825, 184, 96, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kSize,
     &BarRow::title,
     QT_TRANSLATE_NOOP("SimulationWindow", "Размер"),
     {936, 208, 61, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kSize,
     &BarRow::value,
     kValuePlaceholder,
     {956, 232, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kSize,
     &BarRow::min,
     kMinPlaceholder,
     {504, 256, 91, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kSize,
     &BarRow::max,
     kMaxPlaceholder,
     {825, 256, 96, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kLength,
     &BarRow::title,
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина интервала"),
     {848, 280, 146, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kLength,
     &BarRow::value,
     kValuePlaceholder,
     {956, 304, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kLength,
     &BarRow::min,
     kMinPlaceholder,
     {504, 328, 91, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kLength,
     &BarRow::max,
     kMaxPlaceholder,
     {825, 328, 96, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kGroupSize,
     &BarRow::title,
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений"),
     {824, 352, 172, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kGroupSize,
     &BarRow::value,
     kValuePlaceholder,
     {956, 376, 40, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {nullptr,
     Bar::kGroupSize,
     &BarRow::min,
     kMinPlaceholder,
     {504, 400, 91, 19},
     kT | kR,
     true,
     LabelStyle::Left},
    {nullptr,
     Bar::kGroupSize,
     &BarRow::max,
     kMaxPlaceholder,
     {825, 400, 96, 19},
     kT | kR,
     true,
     LabelStyle::Right},
    {&SimulationWindow::countChartYTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Число реализаций"),
     {8, 412, 134, 19},
     kL | kB,
     false,
     LabelStyle::Left},
    {&SimulationWindow::lengthChartYTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Число реализаций"),
     {456, 412, 134, 19},
     kR | kB,
     false,
     LabelStyle::Left},
    {&SimulationWindow::countChartTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений на заданной\nдлине траектории"),
     {195, 432, 246, 38},
     kR | kB,
     false,
     LabelStyle::ChartTitle},
    {&SimulationWindow::lengthChartTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина траектории при заданном\nчисле столкновений"),
     {844, 432, 149, 57},
     kR | kB,
     false,
     LabelStyle::ChartTitle},
    {&SimulationWindow::countChartXTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений"),
     {296, 596, 151, 19},
     kR | kB,
     false,
     LabelStyle::Left},
    {&SimulationWindow::lengthChartXTitle,
     Bar::kDiscCount,
     nullptr,
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина траектории"),
     {864, 592, 136, 19},
     kR | kB,
     false,
     LabelStyle::Left},
};

// Qt's parent-child tree owns every control: the parent deletes it with itself.
template <class T, class Parent>
T* MakeChild(Parent* parent) {
  return new T(parent);
}

}  // namespace

QString SimulationWindow::Translated(const char* text) {
  return QCoreApplication::translate("SimulationWindow", text);
}

QSize SimulationWindow::DesignSize() {
  return {kClientWidth, kClientHeight};
}

void SimulationWindow::BuildControls() {
  RegisterAppFonts();
  setWindowTitle(Translated(kCaption));
  resize(kClientWidth, kClientHeight);
  setFont(AppFont(kWindowFontPixels));
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kCream);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  anchors_ = MakeChild<Anchors>(this);
  BuildBoxes();
  BuildButtonAndBars();
  BuildLabels();
  BuildTimers();
}

void SimulationWindow::BuildBoxes() {
  for (const BoxEntry& entry : kBoxes) {
    PaintBox* box = MakeChild<PaintBox>(this);
    box->setGeometry(entry.rect.x, entry.rect.y, entry.rect.w, entry.rect.h);
    box->SetBackground(entry.white ? kWhite : kCream);
    box->SetHandler([this, handler = entry.handler](Canvas& canvas) { (this->*handler)(canvas); });
    anchors_->Add(box, entry.anchors);
    this->*entry.field = box;
  }
}

void SimulationWindow::BuildButtonAndBars() {
  pauseButton = MakeChild<QPushButton>(this);
  pauseButton->setText(Translated(kButtonText));
  pauseButton->setFont(AppFont(kButtonFontHeight, true));
  pauseButton->setGeometry(kButtonRect.x, kButtonRect.y, kButtonRect.w, kButtonRect.h);
  anchors_->Add(pauseButton, kButtonAnchors);
  connect(pauseButton, &QPushButton::clicked, this, [this] { onPauseClicked(); });

  QWidget* previous = pauseButton;
  for (const BarEntry& entry : kBars) {
    QScrollBar* bar = MakeChild<ScrollBar>(this);
    rows_[static_cast<std::size_t>(entry.bar)].bar = bar;
    bar->setGeometry(entry.rect.x, entry.rect.y, entry.rect.w, entry.rect.h);
    const BarRange& range = kBarRanges[static_cast<std::size_t>(entry.bar)];
    bar->setRange(range.min, range.max);
    bar->setValue(range.start);
    // Every way of moving a bar steps by 1; Home and End reach Min and Max by themselves.
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFocusPolicy(Qt::StrongFocus);
    anchors_->Add(bar, kBarAnchors);
    // valueChanged comes at once, inside the call that moved the bar, and only on a change.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, which = entry.bar](int position) { onBarMoved(which, position); });
    setTabOrder(previous, bar);
    previous = bar;
  }
}

void SimulationWindow::BuildLabels() {
  for (const LabelEntry& entry : kLabels) {
    QLabel* label = MakeChild<QLabel>(this);
    label->setFont(AppFont(kLabelFontHeight, entry.bold));
    label->setGeometry(entry.rect.x, entry.rect.y, entry.rect.w, entry.rect.h);
    if (entry.field != nullptr) {
      this->*entry.field = label;
    } else {
      rows_[static_cast<std::size_t>(entry.row)].*entry.rowField = label;
    }
    anchors_->Add(label, entry.anchors);
    const QString text = Translated(entry.text);
    switch (entry.style) {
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
  countChartTitle->raise();
  lengthChartTitle->raise();
}

void SimulationWindow::BuildTimers() {
  tickTimer = MakeChild<QTimer>(this);
  tickTimer->setTimerType(Qt::PreciseTimer);
  tickTimer->setInterval(static_cast<int>(kStepMs));  // each tick advances the run by one step
  connect(tickTimer, &QTimer::timeout, this, [this] { onTick(); });
}

void SimulationWindow::SetLabelText(QLabel* label, const QString& text) {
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

void SimulationWindow::SetWrappedText(QLabel* label, const QString& text) {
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

void SimulationWindow::CentreOnScreen() {
  const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!desktop) return;
  QRect frame = frameGeometry();
  frame.moveCenter(desktop->availableGeometry().center());
  move(frame.topLeft());
}
