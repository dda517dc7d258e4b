// Rasterising blocks and wide bands into the RGBA buffer, and recording the text cells.
#include "painters/RgbaCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr double kTie = 1.0 / 4096;  // pixels; far below any distance between two centres
// Qt's rasteriser places a band's edges to within about 1/64 pixel; a centre this close to an
// edge may fall on either side there.
constexpr double kEdgeTolerance = 1.0 / 32;  // pixels

}  // namespace

RgbaCanvas::RgbaCanvas(int width, int height, Rgb background, const TextMeasure& measure,
                       FontSpec startFont, std::string decimalSeparator)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4),
      measure_(measure),
      font_(startFont),
      decimalSeparator_(std::move(decimalSeparator)) {
  Fill(0, 0, width_, height_, background);
}

std::size_t RgbaCanvas::Offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)) *
         4;
}

void RgbaCanvas::CopyPixels(const RgbaCanvas& other) {
  if (other.width_ == width_ && other.height_ == height_) pixels_ = other.pixels_;
}

Rgb RgbaCanvas::PixelAt(int x, int y) const {
  const std::size_t i = Offset(x, y);
  return Rgb{pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void RgbaCanvas::Put(int x, int y, Rgb color) {
  const std::size_t i = Offset(x, y);
  pixels_[i] = color.r;
  pixels_[i + 1] = color.g;
  pixels_[i + 2] = color.b;
  pixels_[i + 3] = 255;
}

void RgbaCanvas::Fill(int x1, int y1, int x2, int y2, Rgb color) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_);
  y2 = std::min(y2, height_);
  if (x2 <= x1 || y2 <= y1) return;
  const uint8_t pixel[4] = {color.r, color.g, color.b, 255};
  for (int y = y1; y < y2; ++y) {
    uint8_t* row = pixels_.data() + Offset(x1, y);
    for (int x = x1; x < x2; ++x, row += 4) std::memcpy(row, pixel, sizeof pixel);
  }
}

namespace {

// The px (relative to the line's first centre) where a quantity a + b * px lies in [lo, hi],
// as a closed interval; all of them when b is 0 and a is inside, none when it is outside.
struct Range {
  double lo;
  double hi;
};
Range Solve(double a, double b, double lo, double hi) {
  if (b == 0) return a >= lo && a <= hi ? Range{-1e300, 1e300} : Range{1, 0};
  const double p = (lo - a) / b;
  const double q = (hi - a) / b;
  return Range{std::min(p, q), std::max(p, q)};
}

}  // namespace

void RgbaCanvas::WideLine(int x1, int y1, int x2, int y2) {
  // The band's axis runs through the two pixel centres; u along it, v across it, both in
  // pixels. A pixel belongs when its centre has -w / 2 <= u <= length + w / 2 and
  // |v| <= w / 2 (square caps).
  const double half = PenWidth() / 2.0;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A zero-length band has no direction: its square cap is an axis-aligned square.
  const double ux = length > 0 ? dx / length : 1;
  const double uy = length > 0 ? dy / length : 0;
  const int reach = static_cast<int>(std::ceil(half * std::sqrt(2.0))) + 1;
  const int top = std::max(std::min(y1, y2) - reach, 0);
  const int bottom = std::min(std::max(y1, y2) + reach, height_ - 1);
  const Rgb color = PenColor();
  for (int y = top; y <= bottom; ++y) {
    // The sample sits a hair above and left of the centre, so that a centre exactly on the
    // band's edge belongs to it on the bottom and right edges only, as in Qt's rasteriser.
    const double py = y - y1 - kTie;
    // Candidates of this row from the two slabs, widened by a pixel against rounding; each
    // is then decided by the exact test.
    const Range across = Solve(py * ux, -uy, -half - kEdgeTolerance, half + kEdgeTolerance);
    const Range along = Solve(py * uy, ux, -half - kEdgeTolerance, length + half + kEdgeTolerance);
    const double lo = std::max(across.lo, along.lo);
    const double hi = std::min(across.hi, along.hi);
    if (lo > hi) continue;
    const int left = std::max(static_cast<int>(std::floor(x1 + kTie + std::max(lo, -1e6))) - 1, 0);
    const int right =
        std::min(static_cast<int>(std::ceil(x1 + kTie + std::min(hi, 1e6))) + 1, width_ - 1);
    for (int x = left; x <= right; ++x) {
      const double px = x - x1 - kTie;
      const double u = px * ux + py * uy;
      const double v = -px * uy + py * ux;
      if (u >= -half && u <= length + half && std::fabs(v) <= half) Put(x, y, color);
      const double outside = std::max({-half - u, u - length - half, std::fabs(v) - half});
      if (std::fabs(outside) < kEdgeTolerance) edgePixels_.push_back(EdgePixel{x, y});
    }
  }
}

void RgbaCanvas::TextCell(int x, int y, std::string_view text) {
  Fill(x, y, x + measure_.Advance(text, font_), y + measure_.Height(font_), BrushColor());
  texts_.push_back(
      TextCellRecord{x, y + measure_.Ascent(font_), std::string(text), font_, FontColor()});
}
