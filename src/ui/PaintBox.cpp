// The paint box control.
#include "ui/PaintBox.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

int ToDevicePixels(int logical, qreal ratio) {
  return static_cast<int>(std::nearbyint(logical * ratio));
}

// The font at `ratio` times its size, for text drawn on device pixels.
QFont Scaled(QFont font, qreal ratio) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(ToDevicePixels(font.pixelSize(), ratio));
  } else {
    font.setPointSizeF(font.pointSizeF() * ratio);
  }
  return font;
}

}  // namespace

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent), background_(palette().color(QPalette::Window)) {}

// The device pixels as Qt itself counts them for this box (its backing store and grab() scale
// the logical size by the ratio in QSize's own arithmetic): between whole ratios a size such as
// 367 × 1.5 falls on a half pixel, and the drawing must cover the pixel Qt gives the box there.
QSize PaintBox::PixelSize() const {
  return size() * devicePixelRatioF();
}

int PaintBox::PixelWidth() const {
  return PixelSize().width();
}

int PaintBox::PixelHeight() const {
  return PixelSize().height();
}

void PaintBox::paintEvent(QPaintEvent* /*event*/) {
  ++paintCount;
  const qreal ratio = devicePixelRatioF();
  QPainter painter(this);
  if (ratio == 1) {
    Canvas canvas(painter);
    canvas.SetFont(font());
    canvas.SetBrushColor(background_);
    canvas.SetFontColor(palette().color(QPalette::WindowText));
    if (handler_) handler_(canvas);
    return;
  }
  // Transparent where the handler leaves it undrawn, so the window shows through as at 1x.
  QImage picture(PixelWidth(), PixelHeight(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter onPicture(&picture);
    Canvas canvas(onPicture);
    canvas.SetFont(Scaled(font(), ratio));
    canvas.SetDesignScale(ratio);
    canvas.SetBrushColor(background_);
    canvas.SetFontColor(palette().color(QPalette::WindowText));
    if (handler_) handler_(canvas);
  }
  picture.setDevicePixelRatio(ratio);
  painter.drawImage(QPoint(0, 0), picture);
}
