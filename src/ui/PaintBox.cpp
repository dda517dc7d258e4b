// The paint box control.
#include "ui/PaintBox.h"

#include <QPainter>
#include <QPalette>

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent), background_(palette().color(QPalette::Window)) {}

void PaintBox::paintEvent(QPaintEvent* /*event*/) {
  ++paintCount;
  QPainter painter(this);
  Canvas canvas(painter);
  canvas.SetFont(font());
  canvas.SetBrushColor(background_);
  canvas.SetFontColor(palette().color(QPalette::WindowText));
  if (handler_) handler_(canvas);
}
