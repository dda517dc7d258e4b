// Edge anchoring of a window's controls.
#include "ui/Anchors.h"

#include <QEvent>
#include <algorithm>

namespace {

// One axis: the control's start and length for a container length, from its distances.
void Place(bool toStart, bool toEnd, int start, int end, int length, int containerLength,
           int& outStart, int& outLength) {
  // With start 10 and end 20, a container of 200 gives a length of 170; one of 25 would give -5,
  // so the length stops at 0.
  if (toStart && toEnd) {
    outStart = start;
    outLength = std::max(0, containerLength - start - end);
  } else if (toEnd) {
    outStart = containerLength - end - length;
    outLength = length;
  } else {
    outStart = start;
    outLength = length;
  }
}

}  // namespace

Anchors::Anchors(QWidget* container) : QObject(container), container_(container) {
  container_->installEventFilter(this);
}

void Anchors::Record(Entry& entry) const {
  const QRect g = entry.control->geometry();
  entry.left = g.x();
  entry.top = g.y();
  entry.width = g.width();
  entry.height = g.height();
  // Uses x + width because QRect::right() is one pixel less; a control touching the edge thus
  // records 0.
  entry.right = container_->width() - (g.x() + g.width());
  entry.bottom = container_->height() - (g.y() + g.height());
}

void Anchors::Add(QWidget* control, unsigned edges) {
  Entry entry{control, edges, 0, 0, 0, 0, 0, 0};
  Record(entry);
  entries_.push_back(entry);
}

void Anchors::Refresh(QWidget* control) {
  for (Entry& entry : entries_) {
    // No early exit, so a control added twice has both entries renewed.
    if (entry.control == control) Record(entry);
  }
}

void Anchors::Apply() {
  // Works from the recorded distances, not the present geometry, so a control squeezed to length 0
  // regains its size when the container grows.
  for (const Entry& e : entries_) {
    int x = 0, y = 0, w = 0, h = 0;
    Place(e.edges & Left, e.edges & Right, e.left, e.right, e.width, container_->width(), x, w);
    Place(e.edges & Top, e.edges & Bottom, e.top, e.bottom, e.height, container_->height(), y, h);
    e.control->setGeometry(x, y, w, h);
  }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_ && event->type() == QEvent::Resize) Apply();
  // Passing the event to the base class lets the container still handle its own resize.
  return QObject::eventFilter(watched, event);
}
