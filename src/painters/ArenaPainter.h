// The arena: the box with its discs and the tracer's path, or while paused its intervals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "painters/PainterProfile.h"
#include "painters/PixelCanvas.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"

// Whether the running view draws the tracer's path (its recorded lines and the last line to
// its centre); the statistics do not depend on it.
enum class TracerPath { kShown, kHidden };

// Box coordinate v (-1 to 1) to pixels on a square of the given side; x and y alike, y not
// flipped. Callers round the result with std::nearbyint.
double ToScreen(double v, double side);

// The whole arena on a paint box of width x height pixels: the white square of side
// min(width, height) at the top left, then the discs and (shown) the tracer's path, or, when
// paused, the intervals of `lines`. The caller has set the canvas font to the window's and the
// brush to white. A nullptr run paints the square alone; the rest of the box is left as it is.
void PaintArena(PixelCanvas& canvas, int width, int height, const SimulationRun* run, bool paused,
                const BrokenLineList* lines, const PainterProfile& profile = kDesignedProfile,
                TracerPath tracerPath = TracerPath::kShown);

// The paused view on the square of the given side: each interval in its colour, labelled with
// its collision count at its start. nullptr draws the square alone. Leaves the pen width 1.
void DrawIntervals(PixelCanvas& canvas, int side, const BrokenLineList* lines,
                   const PainterProfile& profile = kDesignedProfile);

// The pieces of the running view, for a surface that keeps the square with the tracer's
// recorded path from one paint to the next. The square alone (pen black, brush white):
void DrawArenaSquare(PixelCanvas& canvas, int side);
// The tracer's recorded path from point `from` on: the lines into points from..end (from 0:
// the whole path), in the profile's path colour and width. Leaves the pen width 1.
void DrawRecordedPath(PixelCanvas& canvas, int side, const std::vector<Vector>& path,
                      std::size_t from, const PainterProfile& profile = kDesignedProfile);
// The discs in model order; the tracer with its last line, from its last recorded point to
// its centre, and, unless pathDrawn, its recorded path first; hidden, neither. The square, then
// the path, then this with pathDrawn paints what PaintArena paints while running when the
// tracer is the first disc.
void DrawDiscs(PixelCanvas& canvas, int side, const CollisionModel& model, bool pathDrawn,
               const PainterProfile& profile = kDesignedProfile,
               TracerPath tracerPath = TracerPath::kShown);

// What a surface kept from one paint of the running view to the next was drawn for.
struct PathLayerKey {
  int width = 0;  // pixels, the paint box's
  int height = 0;
  double scale = 0;  // the canvas's design scale
  int64_t run = -1;  // which run: the page's generation, new at every start
  const PainterProfile* profile = nullptr;
  TracerPath tracerPath = TracerPath::kShown;
  friend bool operator==(const PathLayerKey&, const PathLayerKey&) = default;
};

// The running view drawn in two layers, so that a paint costs the lines recorded since the last
// one instead of the whole path: a surface of the box's size, kept by the caller, holds the
// square with the tracer's recorded path; each paint extends it, copies it onto the box and
// draws the discs over it (DrawDiscs with pathDrawn). That paints what PaintArena paints whole,
// pixel for pixel, because the tracer is the first disc and nothing is blended: the lines drawn
// later cover the earlier ones as they do in one paint.
class PathLayer {
 public:
  // Whether the kept surface, which holds what the earlier calls of Extend drew on it, can be
  // extended for this paint: the same key and a path at least as long (the record only grows).
  // When not, the caller makes a blank surface of the key's size and passes `blank`.
  bool Extends(const PathLayerKey& key, std::size_t points) const {
    return drawn_ && key == key_ && points >= points_;
  }
  // Draws on `surface` what it lacks: on a blank one the square and the whole path, else the
  // lines into the points recorded since the last call. A hidden path leaves the square alone.
  void Extend(PixelCanvas& surface, bool blank, const PathLayerKey& key,
              const std::vector<Vector>& path);

 private:
  PathLayerKey key_;
  std::size_t points_ = 0;  // the points whose lines the surface holds
  bool drawn_ = false;
};
