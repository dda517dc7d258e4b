// The canvas drawn into an RGBA pixel buffer, with its text cells handed on: the web's back-end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "painters/PixelCanvas.h"

// How wide and high a text cell is; the page measures with the browser's text metrics.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int Advance(std::string_view text, FontSpec font) const = 0;
  virtual int Height(FontSpec font) const = 0;
  // Distance from the cell's top to the baseline the characters stand on.
  virtual int Ascent(FontSpec font) const = 0;
};

// One text as the page writes it: characters only, over the cell the buffer already holds.
struct TextCellRecord {
  int x = 0;         // left of the cell, pixels
  int baseline = 0;  // y of the baseline, pixels
  std::string text;  // UTF-8
  FontSpec font;
  Rgb color;
};

struct EdgePixel {
  int x;
  int y;
};

// Shapes are rasterised into the buffer by the pixel rules; a text cell's background is filled
// there too, in drawing order, and its characters are kept in Texts() for the page to write on
// top. Wide lines take the pixels whose centre lies inside or on the band. Everything outside
// the buffer is clipped. The measure must outlive the canvas.
class RgbaCanvas final : public PixelCanvas {
 public:
  // A width x height buffer (both clamped to >= 0), every pixel `background`, alpha 255.
  RgbaCanvas(int width, int height, Rgb background, const TextMeasure& measure, FontSpec startFont,
             std::string decimalSeparator);

  void SetAppFont(FontSpec font) override { font_ = font; }
  std::string DecimalSeparator() const override { return decimalSeparator_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Rows from the top, 4 bytes per pixel in the order red, green, blue, alpha.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  const std::vector<TextCellRecord>& Texts() const { return texts_; }
  Rgb PixelAt(int x, int y) const;
  // Takes the pixels of a canvas of the same size (nothing otherwise); texts and edge pixels
  // stay this canvas's own.
  void CopyPixels(const RgbaCanvas& other);
  // Drops the text cells and edge pixels recorded so far, for a canvas painted over again.
  void ForgetRecords() {
    texts_.clear();
    edgePixels_.clear();
  }
  // Pixels whose centre lies within 1/32 pixel of a wide band's edge: the Qt back-end's
  // fixed-point geometry may decide them the other way, so comparisons leave them out.
  const std::vector<EdgePixel>& EdgePixels() const { return edgePixels_; }

 private:
  void Fill(int x1, int y1, int x2, int y2, Rgb color) override;
  void WideLine(int x1, int y1, int x2, int y2) override;
  void TextCell(int x, int y, std::string_view text) override;
  void Put(int x, int y, Rgb color);
  std::size_t Offset(int x, int y) const;  // of pixel (x, y) in pixels_, which holds it

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::vector<TextCellRecord> texts_;
  std::vector<EdgePixel> edgePixels_;
  const TextMeasure& measure_;
  FontSpec font_;
  std::string decimalSeparator_;
};
