// A classic 2-D canvas (pen, brush, font, current point) drawn through a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

// Pixel rules. Coordinates are integer pixels, x to the right and y downwards; pixel (x, y)
// is the unit square whose top-left corner is (x, y). These rules, not Qt's, hold for every
// operation:
//  - Rectangle(x1, y1, x2, y2) fills the pixels x1 <= x < x2, y1 <= y < y2 with the brush and
//    then paints the outermost pixels of that block (its one-pixel border) with the pen
//    colour. The border is one pixel wide whatever the pen width. An empty block paints
//    nothing; swapped corners are put in order first.
//  - Ellipse(x1, y1, x2, y2) is the ellipse inscribed in the same block: a pixel belongs to it
//    when its centre lies inside or on the ellipse. Its pixels are filled with the brush, and
//    those with a 4-neighbour outside it are painted with the pen colour (one pixel wide).
//    Nothing falls outside the block.
//  - LineTo(x, y) draws from the current point to (x, y) and makes (x, y) the current point.
//    Width 1: the pixels of a Bresenham line, start pixel drawn, end pixel left out (so a
//    chain of LineTo calls paints each joint once). Width w > 1: a band of width w centred on
//    the line through the two pixel centres, with square caps (each end extends by w / 2),
//    end pixels included.
//  - TextOut(x, y, s) places the text cell's top-left corner at (x, y); the cell is
//    horizontalAdvance(s) x height() of the font's metrics and is filled with the brush colour
//    before the characters are written in the font colour. Text is not antialiased.
//  - The pen is solid and keeps its width between operations until SetPenWidth changes it;
//    the brush is solid. Nothing is antialiased.
// Start state: pen black width 1, brush white, the painter's font, font colour black, current
// point (0, 0).
class Canvas {
 public:
  // The painter must outlive the canvas; the canvas changes its pen, brush, font and hints.
  explicit Canvas(QPainter& painter);

  void SetPenColor(const QColor& color) { penColor_ = color; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  int PenWidth() const { return penWidth_; }
  void SetBrushColor(const QColor& color) { brushColor_ = color; }
  void SetFont(const QFont& font);
  void SetFontColor(const QColor& color) { fontColor_ = color; }
  // Pixels of this canvas per pixel of the windows' design (the screen's device pixel ratio
  // when a box is drawn on device pixels; 1 otherwise, and at start). The pixel rules above do
  // not change; painters size their pen widths, fonts and spacings with Scaled().
  void SetDesignScale(double pixelsPerDesignPixel) { designScale_ = pixelsPerDesignPixel; }
  double DesignScale() const { return designScale_; }
  // designPixels at this canvas's scale, to the nearest pixel (halves to even), at least 1.
  int Scaled(int designPixels) const;

  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const QString& text);

 private:
  // Fills the pixels x1 <= x < x2, y1 <= y < y2 with a colour; nothing when empty.
  void Fill(int x1, int y1, int x2, int y2, const QColor& color);
  void ThinLine(int x1, int y1, int x2, int y2);
  void WideLine(int x1, int y1, int x2, int y2);

  QPainter& painter_;
  QColor penColor_{0, 0, 0};
  int penWidth_ = 1;
  QColor brushColor_{255, 255, 255};
  QFont font_;
  QColor fontColor_{0, 0, 0};
  int curX_ = 0;
  int curY_ = 0;
  double designScale_ = 1;
};
