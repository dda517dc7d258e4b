// Painting of the arena from the run's discs or from the tracer's intervals.
#include "painters/ArenaPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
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
                      std::size_t from, const PainterProfile& profile) {
  canvas.SetPenColor(profile.pathColor);
  canvas.SetPenWidth(canvas.Scaled(profile.pathWidth));
  for (std::size_t j = std::max<std::size_t>(from, 1); j < path.size(); ++j) {
    Line(canvas, Mapped(path[j - 1], side), Mapped(path[j], side));
  }
  canvas.SetPenWidth(1);
}

void DrawDiscs(PixelCanvas& canvas, int side, const CollisionModel& model, bool pathDrawn,
               const PainterProfile& profile, TracerPath tracerPath) {
  canvas.SetBrushColor(profile.discColor);
  canvas.SetPenColor(profile.discColor);
  for (const Particle& disc : model.discs) {
    const double cx = ToScreen(disc.pos.x, side);
    const double cy = ToScreen(disc.pos.y, side);
    const double r = disc.radius / 2 * side;
    const int left = Round(cx - r);
    const int top = Round(cy - r);
    const int d = Round(2 * r);
    if (disc.isTracer) {
      const Pixel centre{Round(left + d / 2.0), Round(top + d / 2.0)};
      const std::vector<Vector>& path = disc.trajectory;
      if (tracerPath == TracerPath::kShown) {
        if (!pathDrawn) DrawRecordedPath(canvas, side, path, 0, profile);
        canvas.SetPenColor(profile.pathColor);
        canvas.SetPenWidth(canvas.Scaled(profile.pathWidth));
        if (!path.empty()) Line(canvas, Mapped(path.back(), side), centre);
        canvas.SetPenWidth(1);
      }
      canvas.SetBrushColor(profile.tracerColor);
      canvas.SetPenColor(profile.tracerColor);
    }
    canvas.Ellipse(left, top, left + d, top + d);
    canvas.SetBrushColor(profile.discColor);
    canvas.SetPenColor(profile.discColor);
  }
}

double ToScreen(double v, double side) {
  return (v + 1) / 2 * side;
}

void PaintArena(PixelCanvas& canvas, int width, int height, const SimulationRun* run, bool paused,
                const BrokenLineList* lines, const PainterProfile& profile, TracerPath tracerPath) {
  const int side = std::min(width, height);
  DrawSquare(canvas, side);
  if (run == nullptr) return;
  if (paused) {
    DrawIntervals(canvas, side, lines, profile);
    return;
  }
  DrawDiscs(canvas, side, run->model, false, profile, tracerPath);
}

void DrawArenaSquare(PixelCanvas& canvas, int side) {
  DrawSquare(canvas, side);
}

void DrawIntervals(PixelCanvas& canvas, int side, const BrokenLineList* lines,
                   const PainterProfile& profile) {
  DrawSquare(canvas, side);
  canvas.SetFontColor(kBlack);
  canvas.SetAppFont(FontSpec{canvas.Scaled(kLabelPixelHeight)});
  canvas.SetPenWidth(canvas.Scaled(profile.intervalWidth));
  if (lines != nullptr) {
    std::size_t i = 0;
    for (const BrokenLine& line : *lines) {
      if (!line.segments.empty()) {
        const Pixel at = Mapped(line.segments.front().startPoint, side);
        canvas.SetFontColor(profile.intervalColors[i]);
        canvas.TextOut(at.x, at.y, std::to_string(line.collisions));
        canvas.SetFontColor(kBlack);
      }
      for (const Segment& s : line.segments) {
        canvas.SetPenColor(profile.intervalColors[i]);
        Line(canvas, Mapped(s.startPoint, side), Mapped(s.endPoint, side));
      }
      i = (i + 1) % 2;
    }
  }
  canvas.SetPenWidth(1);
}

void PathLayer::Extend(PixelCanvas& surface, bool blank, const PathLayerKey& key,
                       const std::vector<Vector>& path) {
  const int side = std::min(key.width, key.height);
  if (blank) {
    DrawSquare(surface, side);
    points_ = 0;
  }
  const PainterProfile& profile = key.profile != nullptr ? *key.profile : kDesignedProfile;
  if (key.tracerPath == TracerPath::kShown) DrawRecordedPath(surface, side, path, points_, profile);
  key_ = key;
  points_ = path.size();
  drawn_ = true;
}
