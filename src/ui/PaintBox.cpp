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

int PaintBox::PixelWidth() const {
  return ToDevicePixels(width(), devicePixelRatioF());
}

int PaintBox::PixelHeight() const {
  return ToDevicePixels(height(), devicePixelRatioF());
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
