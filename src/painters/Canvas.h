// The canvas drawn through a QPainter: the back-end of the window and the headless tool.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <string_view>

#include "painters/PixelCanvas.h"

// The pixel rules are PixelCanvas's, not Qt's. Text cells are horizontalAdvance(s) x
// height() of the font's metrics. The start font is the painter's; the decimal separator is
// the default QLocale's.
class Canvas final : public PixelCanvas {
 public:
  // The painter must outlive the canvas; the canvas changes its pen, brush, font and hints.
  explicit Canvas(QPainter& painter);

  using PixelCanvas::SetBrushColor;
  using PixelCanvas::SetFontColor;
  using PixelCanvas::SetPenColor;
  using PixelCanvas::TextOut;
  void SetPenColor(const QColor& color) { PixelCanvas::SetPenColor(ToRgb(color)); }
  void SetBrushColor(const QColor& color) { PixelCanvas::SetBrushColor(ToRgb(color)); }
  void SetFontColor(const QColor& color) { PixelCanvas::SetFontColor(ToRgb(color)); }
  void SetFont(const QFont& font);
  void SetAppFont(FontSpec font) override;
  void TextOut(int x, int y, const QString& text) { DrawText(x, y, text); }
  // The image's pixels with their top-left corner at (0, 0), one image pixel on one canvas
  // pixel; its transparent pixels leave what lies under them.
  void DrawImage(const QImage& image);

  std::string DecimalSeparator() const override;

  static Rgb ToRgb(const QColor& color);
  static QColor ToQColor(Rgb color) { return QColor(color.r, color.g, color.b); }

 private:
  void Fill(int x1, int y1, int x2, int y2, Rgb color) override;
  void WideLine(int x1, int y1, int x2, int y2) override;
  void TextCell(int x, int y, std::string_view text) override;
  void DrawText(int x, int y, const QString& text);

  QPainter& painter_;
  QFont font_;
};
