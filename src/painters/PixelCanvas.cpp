// The pixel rules of the canvas that every back-end shares: rectangles, ellipses, thin lines.
#include "painters/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// One row of an ellipse: the pixels lo <= x <= hi; empty when lo > hi.
struct Span {
  int lo = 1;
  int hi = 0;
  bool Empty() const { return lo > hi; }
};

}  // namespace

void PixelCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, brushColor_);
  Fill(x1, y1, x2, y1 + 1, penColor_);  // top row
  Fill(x1, y2 - 1, x2, y2, penColor_);  // bottom row
  Fill(x1, y1 + 1, x1 + 1, y2 - 1, penColor_);
  Fill(x2 - 1, y1 + 1, x2, y2 - 1, penColor_);
}

void PixelCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  const double cx = (x1 + x2) / 2.0;
  const double cy = (y1 + y2) / 2.0;
  const double a = (x2 - x1) / 2.0;
  const double b = (y2 - y1) / 2.0;
  // Rows y1 - 1 and y2 are kept empty so that the first and last rows see an outside above
  // and below.
  std::vector<Span> rows(static_cast<std::size_t>(y2 - y1) + 2);
  for (int y = y1; y < y2; ++y) {
    const double dy = (y + 0.5 - cy) / b;
    const double q = 1 - dy * dy;
    if (q < 0) continue;
    const double half = a * std::sqrt(q);
    Span s;
    s.lo = std::max(x1, static_cast<int>(std::ceil(cx - half - 0.5)));
    s.hi = std::min(x2 - 1, static_cast<int>(std::floor(cx + half - 0.5)));
    rows[static_cast<std::size_t>(y - y1) + 1] = s;
  }
  for (int y = y1; y < y2; ++y) {
    const std::size_t i = static_cast<std::size_t>(y - y1) + 1;
    const Span& s = rows[i];
    if (s.Empty()) continue;
    const Span& up = rows[i - 1];
    const Span& down = rows[i + 1];
    // Pixels whose four neighbours are all inside the ellipse take the brush.
    Span inner;
    if (!up.Empty() && !down.Empty()) {
      inner.lo = std::max({s.lo + 1, up.lo, down.lo});
      inner.hi = std::min({s.hi - 1, up.hi, down.hi});
    }
    if (inner.Empty()) {
      Fill(s.lo, y, s.hi + 1, y + 1, penColor_);
      continue;
    }
    Fill(s.lo, y, inner.lo, y + 1, penColor_);
    Fill(inner.lo, y, inner.hi + 1, y + 1, brushColor_);
    Fill(inner.hi + 1, y, s.hi + 1, y + 1, penColor_);
  }
}

void PixelCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void PixelCanvas::LineTo(int x, int y) {
  if (penWidth_ == 1) {
    ThinLine(curX_, curY_, x, y);
  } else {
    WideLine(curX_, curY_, x, y);
  }
  curX_ = x;
  curY_ = y;
}

void PixelCanvas::ThinLine(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  // Neighbouring pixels of one row or one column are painted as a single run.
  int runX1 = x, runY1 = y, runX2 = x, runY2 = y;
  bool haveRun = false;
  auto flush = [&] {
    if (haveRun) Fill(runX1, runY1, runX2 + 1, runY2 + 1, penColor_);
  };
  while (x != x2 || y != y2) {
    if (!haveRun) {
      runX1 = runX2 = x;
      runY1 = runY2 = y;
      haveRun = true;
    } else if (runY1 == runY2 && y == runY1 && (x == runX2 + 1 || x == runX1 - 1)) {
      runX1 = std::min(runX1, x);
      runX2 = std::max(runX2, x);
    } else if (runX1 == runX2 && x == runX1 && (y == runY2 + 1 || y == runY1 - 1)) {
      runY1 = std::min(runY1, y);
      runY2 = std::max(runY2, y);
    } else {
      flush();
      runX1 = runX2 = x;
      runY1 = runY2 = y;
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  flush();
}

int PixelCanvas::Scaled(int designPixels) const {
  const int scaled = static_cast<int>(std::nearbyint(designPixels * designScale_));
  return scaled < 1 ? 1 : scaled;
}
