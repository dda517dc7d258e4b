// The arena: the box with its discs and the tracer's path, or while paused its intervals.
#pragma once

#include <cstddef>
#include <vector>

#include "painters/PixelCanvas.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"

// Colours of the paused view's intervals, taken in turn: index 0 red, index 1 green.
extern const Rgb IntervalColors[2];

// Box coordinate v (-1 to 1) to pixels on a square of the given side; x and y alike, y not
// flipped. Callers round the result with std::nearbyint.
double ToScreen(double v, double side);

// The whole arena on a paint box of width x height pixels: the white square of side
// min(width, height) at the top left, then the discs and the tracer's path, or, when paused,
// the intervals of `lines`. The caller has set the canvas font to the window's and the brush
// to white. A nullptr run paints the square alone; the rest of the box is left as it is.
// Without traceShown the running view leaves out the tracer's path (the tracer itself stays).
void PaintArena(PixelCanvas& canvas, int width, int height, const SimulationRun* run, bool paused,
                const BrokenLineList* lines, bool traceShown = true);

// The paused view on the square of the given side: each interval in its colour, labelled with
// its collision count at its start. nullptr draws the square alone. Leaves the pen width 1.
void DrawIntervals(PixelCanvas& canvas, int side, const BrokenLineList* lines);

// The pieces of the running view, for a surface that keeps the square with the tracer's
// recorded path from one paint to the next. The square alone (pen black, brush white):
void DrawArenaSquare(PixelCanvas& canvas, int side);
// The tracer's recorded path from point `from` on: the lines into points from..end (from 0:
// the whole path), black, width 2. Leaves the pen width 1.
void DrawRecordedPath(PixelCanvas& canvas, int side, const std::vector<Vector>& path,
                      std::size_t from);
// The discs in model order; the tracer with its last line, from its last recorded point to
// its centre, and, unless pathDrawn, its recorded path first. The square, then the path,
// then this with pathDrawn paints what PaintArena paints while running when the tracer is
// the first disc. Without traceShown neither the path nor the last line is drawn.
void DrawDiscs(PixelCanvas& canvas, int side, const CollisionModel& model, bool pathDrawn,
               bool traceShown = true);
