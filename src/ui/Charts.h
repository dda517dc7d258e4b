// The two histogram charts under the arena, each with its Poisson curve.
#pragma once

#include <cstdint>

#include "model/ControllerUnit.h"
#include "stats/BrokenLine.h"
#include "stats/Pairs.h"
#include "stats/Poisson.h"
#include "stats/rbtree.h"
#include "ui/Canvas.h"

// Both charts draw their texts with the font and font colour that the caller set on the
// canvas (the window's font and window-text colour), and set pen and brush themselves. They
// leave the pen width 1.

// The search key that both charts use in the count tree; created on first need, it lives
// until the program ends. Only its key is ever read.
TPairIntInt* ChartProbe();

// Tree visitor: raises m to the node's value when that is larger.
void MaxValueVisitor(const TRBNode<TPairIntInt>* node, int32_t& m);

// Collisions per interval: the white background with its black border, then the histogram of
// `lines` (refilled into the controller's count tree) with its Poisson step line. nullptr
// controller: the background alone.
void PaintChart1(Canvas& canvas, int w, int h, TController* controller,
                 const BrokenLineList* lines, const TPoisson& poisson);

// Path length over groupSize collisions: the binned lengths of the tracer's whole path
// (refilled into the controller's count tree, which may raise binWidth) with the Poisson
// curve. Draws nothing at all, not even the background, while no length has been collected or
// when controller is nullptr.
void PaintChart2(Canvas& canvas, int w, int h, TController* controller, const TPoisson& poisson);

// Chart 1 from a histogram of collision counts (key = count, value = number of intervals):
// one column for each count from 0 to the largest, green bars, and the Poisson law of n discs
// of the given radius over a path of intervalLength as a red step line. nullptr or an empty
// tree: the background alone.
void DrawChart1(Canvas& canvas, int w, int h, const CountTree* histogram, int32_t n,
                double intervalLength, double radius, const TPoisson& poisson);

// Chart 2 from binned lengths (key = bin index, value = number of groups): one column for
// each bin from 0 to the largest, blue bars, and the Poisson law of groupSize collisions of n
// discs of the given radius as a function of the bin's length as a red polyline. nullptr
// draws nothing; an empty tree the background alone.
void DrawChart2(Canvas& canvas, int w, int h, const CountTree* binned, int32_t n,
                int32_t groupSize, double binWidth, double radius, const TPoisson& poisson);
