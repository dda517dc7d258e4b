// Placing top-level windows wholly on their screen.
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The frame's margins as the window system reports them; none before the window exists.
QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

// A rectangle of logical pixels in device pixels relative to the screen's origin, as Qt scales a
// window's geometry: the position and the size each multiplied by the ratio and rounded on their
// own (QPoint's and QSize's products round as Qt's high-DPI scaling does).
QRect OnDevicePixels(const QRect& logical, QPoint screenOrigin, qreal ratio) {
  return {(logical.topLeft() - screenOrigin) * ratio, logical.size() * ratio};
}

}  // namespace

QScreen* HoldingScreen(const QWidget* window) {
  const QRect frame = window->geometry().marginsAdded(FrameMargins(window));
  if (QScreen* under = QGuiApplication::screenAt(frame.center())) return under;
  if (QScreen* own = window->screen()) return own;
  return QGuiApplication::primaryScreen();
}

QPoint PositionInside(const QRect& area, QSize frameSize, QPoint wanted, qreal ratio,
                      QPoint screenOrigin) {
  // The largest left and top that keep the right and bottom edges inside; where the frame is
  // larger than the area, the left and top edges win.
  const int maxX = std::max(area.left(), area.left() + area.width() - frameSize.width());
  const int maxY = std::max(area.top(), area.top() + area.height() - frameSize.height());
  QPoint placed(std::clamp(wanted.x(), area.left(), maxX),
                std::clamp(wanted.y(), area.top(), maxY));
  // Rounded on their own, a position and a size that end on the area's last logical pixel can
  // end a device pixel beyond the area's last one: such a frame moves back by a logical pixel
  // (at least one device pixel), never past the area's left or top.
  const QRect deviceArea = OnDevicePixels(area, screenOrigin, ratio);
  const auto deviceFrame = [&] {
    return OnDevicePixels(QRect(placed, frameSize), screenOrigin, ratio);
  };
  while (deviceFrame().right() > deviceArea.right() && placed.x() > area.left()) {
    placed.rx() -= 1;
  }
  while (deviceFrame().bottom() > deviceArea.bottom() && placed.y() > area.top()) {
    placed.ry() -= 1;
  }
  return placed;
}

void KeepWhollyOnScreen(QWidget* window) {
  const QScreen* screen = HoldingScreen(window);
  if (screen == nullptr || window->isFullScreen() || window->isMaximized()) return;
  const QMargins margins = FrameMargins(window);
  const QSize frameSize = window->size().grownBy(margins);
  // move() places the frame's top-left corner, as frameGeometry() reports it.
  const QPoint frameTopLeft = window->geometry().topLeft() - QPoint(margins.left(), margins.top());
  const QRect area = screen->availableGeometry();
  const bool fits = frameSize.width() <= area.width() && frameSize.height() <= area.height();
  const QPoint inside =
      fits ? PositionInside(area, frameSize, frameTopLeft, screen->devicePixelRatio(),
                            screen->geometry().topLeft())
           : area.topLeft();
  if (inside != frameTopLeft) window->move(inside);
}

void ShrinkToScreen(QWidget* window) {
  const QScreen* screen = HoldingScreen(window);
  if (screen == nullptr || window->isFullScreen() || window->isMaximized()) return;
  const QSize room = screen->availableGeometry().size().shrunkBy(FrameMargins(window));
  const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSize());
  if (fitted != window->size()) window->resize(fitted);
}

QSize MinimumSizeOnScreen(const QWidget* window, QSize design) {
  const QScreen* screen = HoldingScreen(window);
  if (screen == nullptr) return design;
  const QMargins margins = FrameMargins(window);
  const QSize room = screen->availableGeometry().size().shrunkBy(margins);
  return design.boundedTo(room);
}
