// A classic 2-D canvas (pen, brush, font, current point) with its pixel rules, in plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An opaque colour.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The face is always the program's Tahoma (or its stand-in); only size and weight vary.
struct FontSpec {
  int pixelHeight = 11;  // character height in pixels
  bool bold = false;
};

// Pixel rules. Coordinates are integer pixels, x to the right and y downwards; pixel (x, y)
// is the unit square whose top-left corner is (x, y). These rules hold for every back-end:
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
//  - TextOut(x, y, s) places the text cell's top-left corner at (x, y); the cell is the
//    text's advance wide and the font's height high, and is filled with the brush colour
//    before the characters are written in the font colour. Text is not antialiased.
//  - The pen is solid and keeps its width between operations until SetPenWidth changes it;
//    the brush is solid. Nothing is antialiased.
// Start state: pen black width 1, brush white, the surface's font, font colour black, current
// point (0, 0). A back-end supplies filled blocks, wide bands and text cells.
class PixelCanvas {
 public:
  virtual ~PixelCanvas() = default;
  PixelCanvas() = default;
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  void SetPenColor(Rgb color) { penColor_ = color; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  int PenWidth() const { return penWidth_; }
  void SetBrushColor(Rgb color) { brushColor_ = color; }
  void SetFontColor(Rgb color) { fontColor_ = color; }
  // Tahoma of the given size for the texts that follow.
  virtual void SetAppFont(FontSpec font) = 0;

  // Pixels of this canvas per pixel of the windows' design (the screen's device pixel ratio
  // when a box is drawn on device pixels; 1 otherwise, and at start). The pixel rules do not
  // change; painters size their pen widths, fonts and spacings with Scaled().
  void SetDesignScale(double pixelsPerDesignPixel) { designScale_ = pixelsPerDesignPixel; }
  double DesignScale() const { return designScale_; }
  // designPixels at this canvas's scale, to the nearest pixel (halves to even), at least 1.
  int Scaled(int designPixels) const;

  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The text is UTF-8.
  void TextOut(int x, int y, std::string_view text) { TextCell(x, y, text); }

  // The decimal separator of the reader's regional settings, UTF-8.
  virtual std::string DecimalSeparator() const = 0;

 protected:
  Rgb PenColor() const { return penColor_; }
  Rgb BrushColor() const { return brushColor_; }
  Rgb FontColor() const { return fontColor_; }

  // Fills the pixels x1 <= x < x2, y1 <= y < y2 with a colour; nothing when empty.
  virtual void Fill(int x1, int y1, int x2, int y2, Rgb color) = 0;
  // The band of a line of PenWidth() > 1 in PenColor(), by the rule above.
  virtual void WideLine(int x1, int y1, int x2, int y2) = 0;
  // One opaque text cell by the rule above, in the current font, brush and font colour.
  virtual void TextCell(int x, int y, std::string_view text) = 0;

 private:
  void ThinLine(int x1, int y1, int x2, int y2);

  Rgb penColor_{0, 0, 0};
  int penWidth_ = 1;
  Rgb brushColor_{255, 255, 255};
  Rgb fontColor_{0, 0, 0};
  int curX_ = 0;
  int curY_ = 0;
  double designScale_ = 1;
};
