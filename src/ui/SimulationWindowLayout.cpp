// The simulation window's controls: their tables of positions, object names, texts and fonts,
// and the labels that size themselves to their text.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "page/SimulationPage.h"
#include "painters/Fonts.h"
#include "painters/WindowLook.h"
#include "run/RunDefaults.h"
#include "ui/BarRow.h"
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

struct Rect {
  int x, y, w, h;
};

constexpr unsigned kL = Anchors::Left, kT = Anchors::Top, kR = Anchors::Right, kB = Anchors::Bottom;

// A paint box, by its object name; its field and paint handler are the window's own (in the
// table of BuildBoxes, which may name them).
struct BoxEntry {
  const char* name;
  PaintBox* SimulationWindow::*field;
  Rect rect;
  unsigned anchors;
  bool white;  // brush white, else the window's cream
  void (SimulationWindow::*handler)(Canvas&);
};

constexpr const char* kButtonName = "pauseButton";
constexpr Rect kButtonRect{499, 8, 502, 49};
constexpr unsigned kButtonAnchors = kT | kR;

QRect ToQRect(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// One bar's row: the bar and its four labels, the title's text written here and the other
// three from the page. The parts' object names begin with `name` (see BarRow).
struct RowEntry {
  Bar bar;  // its range and behaviour are the page's
  const char* name;
  const char* title;
  Rect titleRect, barRect, valueRect, minRect, maxRect;
};

// In keyboard focus order, after the button. The value labels end at x = 996, the max labels
// at the bars' right end (921), the min labels start at their left end (504).
const RowEntry kRows[] = {
    {Bar::kDiscCount,
     "discCount",
     QT_TRANSLATE_NOOP("SimulationWindow", "Количество частиц"),
     {840, 64, 161, 19},
     {504, 96, 417, 25},
     {956, 96, 40, 19},
     {504, 120, 91, 19},
     {825, 120, 96, 19}},
    {Bar::kSpeed,
     "speed",
     QT_TRANSLATE_NOOP("SimulationWindow", "Скорость"),
     {920, 136, 77, 19},
     {504, 160, 417, 25},
     {956, 160, 40, 19},
     {504, 184, 91, 19},
     {825, 184, 96, 19}},
    {Bar::kSize,
     "size",
     QT_TRANSLATE_NOOP("SimulationWindow", "Размер"),
     {936, 208, 61, 19},
     {504, 232, 417, 25},
     {956, 232, 40, 19},
     {504, 256, 91, 19},
     {825, 256, 96, 19}},
    {Bar::kLength,
     "length",
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина интервала"),
     {848, 280, 146, 19},
     {504, 304, 417, 25},
     {956, 304, 40, 19},
     {504, 328, 91, 19},
     {825, 328, 96, 19}},
    {Bar::kGroupSize,
     "groupSize",
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений"),
     {824, 352, 172, 19},
     {504, 376, 417, 25},
     {956, 376, 40, 19},
     {504, 400, 91, 19},
     {825, 400, 96, 19}},
};
constexpr unsigned kRowAnchors = kT | kR;

enum class CaptionStyle {
  Left,       // sizes itself, keeps its left edge
  ChartTitle  // fixed size, white, right-aligned, word-wrapped, over the chart's corner
};

// The charts' captions, by object name.
struct CaptionEntry {
  const char* name;
  const char* text;
  Rect rect;
  unsigned anchors;
  CaptionStyle style;
};

const CaptionEntry kCaptions[] = {
    {"countChartYTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Число реализаций"),
     {8, 412, 134, 19},
     kL | kB,
     CaptionStyle::Left},
    {"lengthChartYTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Число реализаций"),
     {456, 412, 134, 19},
     kR | kB,
     CaptionStyle::Left},
    {"countChartTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений на заданной\nдлине траектории"),
     {195, 432, 246, 38},
     kR | kB,
     CaptionStyle::ChartTitle},
    {"lengthChartTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина траектории при заданном\nчисле столкновений"),
     {844, 432, 149, 57},
     kR | kB,
     CaptionStyle::ChartTitle},
    {"countChartXTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Число столкновений"),
     {296, 596, 151, 19},
     kR | kB,
     CaptionStyle::Left},
    {"lengthChartXTitle",
     QT_TRANSLATE_NOOP("SimulationWindow", "Длина траектории"),
     {864, 592, 136, 19},
     kR | kB,
     CaptionStyle::Left},
};

constexpr const char* kTimerName = "tickTimer";

// Qt's parent-child tree owns every control: the parent deletes it with itself.
template <class T, class Parent, class... Args>
T* MakeChild(Parent* parent, Args&&... args) {
  return new T(parent, std::forward<Args>(args)...);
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
  setObjectName(QStringLiteral("SimulationWindow"));
  setWindowTitle(Translated(kCaption));
  resize(kClientWidth, kClientHeight);
  setFont(AppFont(kWindowFontPixels));
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kCream);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  anchors_ = MakeChild<Anchors>(this);
  BuildBoxes();
  BuildButtonAndRows();
  BuildCaptions();
  BuildTimers();
}

void SimulationWindow::BuildBoxes() {
  // Here, not at namespace scope: the fields and handlers it names are private.
  const BoxEntry boxes[] = {
      {"arenaBox",
       &SimulationWindow::arenaBox,
       {8, 8, 484, 397},
       kL | kT | kR | kB,
       true,
       &SimulationWindow::paintArena},
      {"countChartBox",
       &SimulationWindow::countChartBox,
       {8, 427, 441, 162},
       kL | kR | kB,
       false,
       &SimulationWindow::paintCountChart},
      {"lengthChartBox",
       &SimulationWindow::lengthChartBox,
       {456, 427, 545, 162},
       kR | kB,
       false,
       &SimulationWindow::paintLengthChart},
  };
  for (const BoxEntry& entry : boxes) {
    PaintBox* box = MakeChild<PaintBox>(this);
    box->setObjectName(QString::fromLatin1(entry.name));
    box->setGeometry(ToQRect(entry.rect));
    box->SetBackground(entry.white ? kWhite : kCream);
    box->SetHandler([this, handler = entry.handler](Canvas& canvas) { (this->*handler)(canvas); });
    anchors_->Add(box, entry.anchors);
    this->*entry.field = box;
  }
}

void SimulationWindow::BuildButtonAndRows() {
  pauseButton = MakeChild<QPushButton>(this);
  pauseButton->setObjectName(QString::fromLatin1(kButtonName));
  pauseButton->setText(Translated(kButtonText));
  pauseButton->setFont(AppFont(kButtonFontHeight, true));
  pauseButton->setGeometry(ToQRect(kButtonRect));
  anchors_->Add(pauseButton, kButtonAnchors);
  connect(pauseButton, &QPushButton::clicked, this, [this] { onPauseClicked(); });

  const QFont labelFont = AppFont(kLabelFontHeight, true);
  QWidget* previous = pauseButton;
  for (const RowEntry& entry : kRows) {
    const BarRow::Places places{ToQRect(entry.titleRect), ToQRect(entry.barRect),
                                ToQRect(entry.valueRect), ToQRect(entry.minRect),
                                ToQRect(entry.maxRect)};
    auto* row = MakeChild<BarRow>(this, QString::fromLatin1(entry.name), Translated(entry.title),
                                  places, labelFont);
    rows_[static_cast<std::size_t>(entry.bar)] = row;
    QScrollBar* bar = row->Slider();
    const BarRange& range = kBarRanges[static_cast<std::size_t>(entry.bar)];
    bar->setRange(range.min, range.max);
    bar->setValue(range.start);
    anchors_->Add(row, kRowAnchors);
    // valueChanged comes at once, inside the call that moved the bar, and only on a change.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, which = entry.bar](int position) { onBarMoved(which, position); });
    setTabOrder(previous, bar);
    previous = bar;
  }
}

void SimulationWindow::BuildCaptions() {
  std::vector<QLabel*> overCharts;
  for (const CaptionEntry& entry : kCaptions) {
    QLabel* label = MakeChild<QLabel>(this);
    label->setObjectName(QString::fromLatin1(entry.name));
    label->setFont(AppFont(kLabelFontHeight, false));
    label->setGeometry(ToQRect(entry.rect));
    anchors_->Add(label, entry.anchors);
    const QString text = Translated(entry.text);
    switch (entry.style) {
      case CaptionStyle::Left:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetLabelText(label, text);
        break;
      case CaptionStyle::ChartTitle: {
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette white = label->palette();
        white.setColor(QPalette::Window, kWhite);
        label->setPalette(white);
        label->setAutoFillBackground(true);
        SetWrappedText(label, text);
        overCharts.push_back(label);
        break;
      }
    }
  }
  // The chart titles lie over the charts' corners.
  for (QLabel* label : overCharts) label->raise();
}

void SimulationWindow::BuildTimers() {
  tickTimer = MakeChild<QTimer>(this);
  tickTimer->setObjectName(QString::fromLatin1(kTimerName));
  tickTimer->setTimerType(Qt::PreciseTimer);
  tickTimer->setInterval(static_cast<int>(kStepMs));  // each tick advances the run by one step
  connect(tickTimer, &QTimer::timeout, this, [this] { Tick(); });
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
