// The tracer's path cut into intervals of length L, and the histogram of their collision counts.
#pragma once

#include <memory>
#include <vector>

#include "model/Particle.h"
#include "model/Vector.h"
#include "stats/BrokenLine.h"
#include "stats/Records.h"

// The path through `points` (the tracer's record, oldest first) cut into intervals of length L
// (box units, > 0, or the cutting never ends). Each free path's collision is counted in the
// interval that receives its first piece. Only complete intervals are returned; the list is new
// and owned by the caller. With `kinds` (the kind of each point), each interval also counts
// which of its collisions were wall bounces.
std::unique_ptr<BrokenLineList> CutIntervals(const std::vector<Vector>& points, double L,
                                             const std::vector<PathPoint>* kinds = nullptr);

// `tree` cleared and refilled with the number of intervals per collision count; returns &tree,
// or nullptr (with `tree` left empty) for a nullptr list.
CountTree* FillCountHistogram(CountTree& tree, const BrokenLineList* lines);
