// Key handling of the parameter bar.
#include "ui/ScrollBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

// A horizontal bar that takes over the arrow, page, Home and End keys. A key first passes through
// event(), which claims it ahead of window shortcuts; it then arrives in keyPressEvent, which
// turns it into a slider action. Painting adds a focus frame over the style's own drawing.
ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

namespace {

// Keep this list in step with the switch in keyPressEvent: a key handled there but absent here
// would be lost to a window shortcut on the same key.
bool IsBarKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ScrollBar::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // With a modifier held, as in Ctrl+Right, the key is not claimed, so a shortcut on that
    // combination still works.
    if (key->modifiers() == Qt::NoModifier && IsBarKey(key->key())) {
      event->accept();  // the key comes to keyPressEvent, not to the window's shortcut
      return true;
    }
  }
  return QScrollBar::event(event);
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
  SliderAction action = SliderNoAction;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      action = SliderSingleStepSub;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      action = SliderSingleStepAdd;
      break;
    case Qt::Key_PageUp:
      action = SliderPageStepSub;
      break;
    case Qt::Key_PageDown:
      action = SliderPageStepAdd;
      break;
    case Qt::Key_Home:
      action = SliderToMinimum;
      break;
    case Qt::Key_End:
      action = SliderToMaximum;
      break;
    default:
      QScrollBar::keyPressEvent(event);
      return;
  }
  // triggerAction keeps the position in range: at 95 of 100, a page step of 10 ends at 100.
  triggerAction(action);
  event->accept();
}

void ScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // A 1-pixel pen on integer coordinates covers the pixels right of and below the line.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
