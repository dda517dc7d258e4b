// The Qt back-end of the canvas: blocks, wide bands and text cells through a QPainter.
#include "painters/Canvas.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include "painters/Fonts.h"

namespace {

// Turns the canvas's fills, wide lines and text into QPainter calls, with smoothing switched off
// for shapes and glyphs alike. Colours and pen width come from the base class at each call, and
// the font is kept here and handed to the painter only when text is drawn. Both kinds of text,
// UTF-8 and QString, end in DrawText.
QFont WithoutAntialias(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
  return font;
}

}  // namespace

Canvas::Canvas(QPainter& painter) : painter_(painter), font_(WithoutAntialias(painter.font())) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

Rgb Canvas::ToRgb(const QColor& color) {
  const QColor c = color.toRgb();
  return Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
             static_cast<uint8_t>(c.blue())};
}

void Canvas::SetFont(const QFont& font) {
  font_ = WithoutAntialias(font);
}

void Canvas::SetAppFont(FontSpec font) {
  SetFont(AppFont(font.pixelHeight, font.bold));
}

std::string Canvas::DecimalSeparator() const {
  return QLocale().decimalPoint().toStdString();
}

void Canvas::Fill(int x1, int y1, int x2, int y2, Rgb color) {
  // The right and bottom edges are exclusive: x1 = 2, x2 = 5 fills columns 2, 3 and 4.
  if (x2 <= x1 || y2 <= y1) return;
  painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(color));
}

void Canvas::WideLine(int x1, int y1, int x2, int y2) {
  // The band is centred on the pixel centres, hence the half-pixel shift.
  painter_.setPen(
      QPen(ToQColor(PenColor()), PenWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void Canvas::DrawImage(const QImage& image) {
  painter_.drawImage(QPoint(0, 0), image);
}

void Canvas::TextCell(int x, int y, std::string_view text) {
  DrawText(x, y, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Canvas::DrawText(int x, int y, const QString& text) {
  painter_.setFont(font_);
  // Measured after setFont, so that the cell fits the font in use.
  const QFontMetrics metrics = painter_.fontMetrics();
  Fill(x, y, x + metrics.horizontalAdvance(text), y + metrics.height(), BrushColor());
  painter_.setPen(QPen(ToQColor(FontColor())));
  // Qt places text by its baseline: with y = 100 and an ascent of 17 it sits at 117, which puts
  // the cell's top at y.
  painter_.drawText(x, y + metrics.ascent(), text);
}
