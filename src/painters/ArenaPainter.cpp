// Painting of the arena from the run's discs or from the tracer's intervals.
#include "painters/ArenaPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

// Maps box coordinates to pixels and paints one of two views on a white square. PaintArena draws
// the square, then either hands over to DrawIntervals or draws the discs with the tracer's path.
// The view lives only in the canvas, whose pen, brush and width carry over from one call to the
// next, so each routine puts back what the next one relies on. DrawDiscs, for one, takes over the
// black pen left by DrawSquare or DrawRecordedPath.
const Rgb IntervalColors[2] = {Rgb{255, 0, 0}, Rgb{0, 128, 0}};

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTracerColor{255, 0, 0};
constexpr int kPathWidth = 2;      // pixels, the tracer's path while running
constexpr int kIntervalWidth = 3;  // pixels, the intervals while paused
// Tahoma 16 points at 96 dpi.
constexpr int kLabelPixelHeight = 21;

int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

struct Pixel {
  int x;
  int y;
};

Pixel Mapped(const Vector& p, int side) {
  return Pixel{Round(ToScreen(p.x, side)), Round(ToScreen(p.y, side))};
}

void DrawSquare(PixelCanvas& canvas, int side) {
  canvas.SetPenColor(kBlack);
  canvas.SetBrushColor(kWhite);
  canvas.Rectangle(0, 0, side, side);
}

void Line(PixelCanvas& canvas, Pixel a, Pixel b) {
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(b.x, b.y);
}

}  // namespace

void DrawRecordedPath(PixelCanvas& canvas, int side, const std::vector<Vector>& path,
                      std::size_t from) {
  canvas.SetPenColor(kBlack);
  canvas.SetPenWidth(canvas.Scaled(kPathWidth));
  // Starting at 1 keeps j - 1 from wrapping below zero. With from = 5 the first line runs from
  // point 4 to point 5, so it joins what was drawn before; fewer than two points draw nothing.
  for (std::size_t j = std::max<std::size_t>(from, 1); j < path.size(); ++j) {
    Line(canvas, Mapped(path[j - 1], side), Mapped(path[j], side));
  }
  canvas.SetPenWidth(1);
}

void DrawDiscs(PixelCanvas& canvas, int side, const CollisionModel& model, bool pathDrawn,
               bool traceShown) {
  canvas.SetBrushColor(kBlack);
  for (const Particle& disc : model.discs) {
    const double cx = ToScreen(disc.pos.x, side);
    const double cy = ToScreen(disc.pos.y, side);
    // The box is 2 units wide, hence the half: radius 0.1 on a side of 400 gives 20 pixels.
    const double r = disc.radius / 2 * side;
    const int left = Round(cx - r);
    const int top = Round(cy - r);
    // The diameter is rounded once and added to the corner, so discs of equal radius keep equal
    // size wherever they lie.
    const int d = Round(2 * r);
    if (disc.isTracer && traceShown) {
      // Taken from the rounded ellipse box, not from disc.pos, so that the last line ends in the
      // middle of the disc as drawn.
      const Pixel centre{Round(left + d / 2.0), Round(top + d / 2.0)};
      const std::vector<Vector>& path = disc.trajectory;
      if (!pathDrawn) DrawRecordedPath(canvas, side, path, 0);
      canvas.SetPenColor(kBlack);
      canvas.SetPenWidth(canvas.Scaled(kPathWidth));
      if (!path.empty()) Line(canvas, Mapped(path.back(), side), centre);
      canvas.SetPenWidth(1);
    }
    if (disc.isTracer) {
      canvas.SetBrushColor(kTracerColor);
      canvas.SetPenColor(kTracerColor);
    }
    canvas.Ellipse(left, top, left + d, top + d);
    // Without this reset, the discs after the tracer would come out red too.
    canvas.SetBrushColor(kBlack);
    canvas.SetPenColor(kBlack);
  }
}

double ToScreen(double v, double side) {
  return (v + 1) / 2 * side;
}

void PaintArena(PixelCanvas& canvas, int width, int height, const SimulationRun* run, bool paused,
                const BrokenLineList* lines, bool traceShown) {
  const int side = std::min(width, height);
  DrawSquare(canvas, side);
  if (run == nullptr) return;
  if (paused) {
    DrawIntervals(canvas, side, lines);
    return;
  }
  DrawDiscs(canvas, side, run->model, false, traceShown);
}

void DrawArenaSquare(PixelCanvas& canvas, int side) {
  DrawSquare(canvas, side);
}

void DrawIntervals(PixelCanvas& canvas, int side, const BrokenLineList* lines) {
  DrawSquare(canvas, side);
  canvas.SetFontColor(kBlack);
  canvas.SetAppFont(FontSpec{canvas.Scaled(kLabelPixelHeight)});
  canvas.SetPenWidth(canvas.Scaled(kIntervalWidth));
  if (lines != nullptr) {
    std::size_t i = 0;
    for (const BrokenLine& line : *lines) {
      // A line without segments has no start to label, and front() needs one; it still uses up its
      // turn of colour below.
      if (!line.segments.empty()) {
        const Pixel at = Mapped(line.segments.front().startPoint, side);
        canvas.SetFontColor(IntervalColors[i]);
        canvas.TextOut(at.x, at.y, std::to_string(line.collisions));
        canvas.SetFontColor(kBlack);
      }
      for (const Segment& s : line.segments) {
        canvas.SetPenColor(IntervalColors[i]);
        Line(canvas, Mapped(s.startPoint, side), Mapped(s.endPoint, side));
      }
      i = (i + 1) % 2;
    }
  }
  canvas.SetPenWidth(1);
}
