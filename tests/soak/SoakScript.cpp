// The soak's scripted hands: bar moves and drags, and closing the end-of-run box.
#include "SoakScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <array>

namespace {

// The box polls as fast as its event loop lets it: the soak waits for nothing real.
constexpr int kPollMs = 1;

const char* const kEndText = "Симуляция завершена";
const char* const kEndTitle = "Сообщение";

}  // namespace

// Scales one draw to the number of integers in the range and truncates, so with low 0 and high 4 a
// draw of 0.5 gives 2.5 and picks 2. It needs high >= low.
int PickInt(SeededRandom& random, int low, int high) {
  const int span = high - low + 1;
  const int offset = static_cast<int>(random.NextUniform() * span);
  // A product that reaches span would land on high + 1; the clamp turns it into high.
  return low + (offset < span ? offset : span - 1);
}

void DragAcross(QScrollBar* bar) {
  const int low = bar->minimum();
  const int high = bar->maximum();
  const int start = bar->value();
  // A tie goes to the low end. From 3 on a bar of 0 to 10, the drag takes 3 steps down to 0, then
  // 10 up to 10.
  const int nearEnd = start - low <= high - start ? low : high;
  const int farEnd = nearEnd == low ? high : low;
  // The thumb held down, as a mouse drag holds it; the bar tracks, so each position set here
  // is a change.
  bar->setSliderDown(true);
  const int towardsNear = nearEnd < start ? -1 : 1;
  // Sets the position after p, so the start is not set again and the last step lands on the end
  // itself. A bar already at that end skips the loop.
  for (int p = start; p != nearEnd; p += towardsNear) bar->setSliderPosition(p + towardsNear);
  const int towardsFar = farEnd < nearEnd ? -1 : 1;
  for (int p = nearEnd; p != farEnd; p += towardsFar) bar->setSliderPosition(p + towardsFar);
  bar->setSliderDown(false);
}

QString MoveRandomBar(SimulationWindow& form, SeededRandom& random) {
  const std::array<QScrollBar*, 5> bars = {
      form.Row(Bar::kDiscCount).Slider(), form.Row(Bar::kSpeed).Slider(),
      form.Row(Bar::kSize).Slider(), form.Row(Bar::kLength).Slider(),
      form.Row(Bar::kGroupSize).Slider()};
  // Same order as the bars above, since one index picks from both.
  const std::array<const char*, 5> names = {"N", "speed", "size", "length", "k"};
  const int which = PickInt(random, 0, static_cast<int>(bars.size()) - 1);
  QScrollBar* bar = bars[static_cast<std::size_t>(which)];
  const QString name = names[static_cast<std::size_t>(which)];
  if (PickInt(random, 0, 1) == 0) {
    const int to = PickInt(random, bar->minimum(), bar->maximum());
    const int from = bar->value();
    bar->setValue(to);
    return QString("%1 bar from %2 to %3").arg(name).arg(from).arg(to);
  }
  // Read before the drag, which leaves the bar at its far end.
  const int from = bar->value();
  DragAcross(bar);
  return QString("%1 bar dragged from %2 across its range").arg(name).arg(from);
}

int64_t TicksToExceed(double elapsed, double stepSeconds, double limit) {
  int64_t ticks = 0;
  // Reaching the limit exactly is not enough: from 0 with steps of 0.5 and a limit of 1 it takes 3
  // ticks. The step must be large enough to raise elapsed, or the loop never ends.
  while (!(elapsed > limit)) {
    elapsed = elapsed + stepSeconds;
    ++ticks;
  }
  return ticks;
}

BoxCloser::BoxCloser(SimulationWindow& form) : form_(form) {
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
  poll_.start(kPollMs);
}

void BoxCloser::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  ++boxes;
  // Read before the click below, which lets the window carry on.
  wasPaused = form_.Page().Paused();
  elapsedSeen = form_.Page().Elapsed();
  // Later boxes are still counted and closed, but only the first mismatch is kept.
  if (problem.isEmpty()) {
    if (box->text() != QString::fromUtf8(kEndText) ||
        box->windowTitle() != QString::fromUtf8(kEndTitle) ||
        box->standardButtons() != QMessageBox::StandardButtons(QMessageBox::Ok) ||
        box->icon() != QMessageBox::NoIcon || box->parentWidget() != &form_) {
      problem = QString("box %1: text \"%2\", title \"%3\"")
                    .arg(boxes)
                    .arg(box->text(), box->windowTitle());
    }
  }
  box->button(QMessageBox::Ok)->click();
}
