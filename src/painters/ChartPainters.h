// The two histogram charts under the arena, each with its Poisson curve.
#pragma once

#include <cstdint>
#include <optional>

#include "painters/PixelCanvas.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"
#include "stats/PoissonLaw.h"
#include "stats/Records.h"
#include "stats/RedBlackTree.h"

// Both charts draw their texts with the font and font colour that the caller set on the
// canvas (the window's font and window-text colour), and set pen and brush themselves. They
// leave the pen width 1.

// The search key that both charts use in the count tree; created on first need, it lives
// until the program ends. Only its key is ever read.
CountRecord* ChartProbe();

// Tree visitor: raises m to the node's value when that is larger.
void MaxValueVisitor(const RedBlackNode<CountRecord>* node, int32_t& m);

// Collisions per interval: the white background with its black border, then `histogram` (the
// intervals shown, per collision count) with the Poisson step line of the run's parameters.
// nullptr run: the background alone. Reads the run only. lawMean: the Poisson law of that mean
// in place of the dilute one (the corrected law), as DrawCountChart.
void PaintCountChart(PixelCanvas& canvas, int w, int h, const SimulationRun* run,
                     const CountTree* histogram, const PoissonLaw& poisson,
                     std::optional<double> lawMean = std::nullopt);

// Path length over the run's groupSize collisions: `binned` (the tracer's group lengths in bins
// of binWidth) with the law of that length. Draws nothing at all, not even the background, while
// binned is nullptr (no length collected) or when run is nullptr. Reads the run only. lawRate:
// the law at that collision rate in place of the dilute one, as DrawLengthChart.
void PaintLengthChart(PixelCanvas& canvas, int w, int h, const SimulationRun* run,
                      const CountTree* binned, double binWidth, const PoissonLaw& poisson,
                      std::optional<double> lawRate = std::nullopt);

// Chart 1 from a histogram of collision counts (key = count, value = number of intervals):
// one column for each count from 0 to the largest, green bars, and the Poisson law of n discs
// of the given radius over a path of intervalLength as a red step line; with lawMean, the
// Poisson law of that mean instead. nullptr or an empty tree: the background alone.
void DrawCountChart(PixelCanvas& canvas, int w, int h, const CountTree* histogram, int32_t n,
                    double intervalLength, double radius, const PoissonLaw& poisson,
                    std::optional<double> lawMean = std::nullopt);

// Chart 2 from binned lengths (key = bin index, value = number of groups): one column for
// each bin from 0 to the largest, blue bars, each labelled every fifth column with the length
// at its centre, and the density of the length of groupSize free paths at the dilute rate of
// n discs of the given radius (PoissonLaw::GroupLengthDensity), taken at each column's centre
// and scaled so that its largest value meets the tallest bar, as a red polyline through the
// centres; with lawRate (collisions per unit length of path), the same law at that rate
// (PoissonLaw::GroupLengthDensityAtRate) instead. nullptr draws nothing; an empty tree the
// background alone.
void DrawLengthChart(PixelCanvas& canvas, int w, int h, const CountTree* binned, int32_t n,
                     int32_t groupSize, double binWidth, double radius, const PoissonLaw& poisson,
                     std::optional<double> lawRate = std::nullopt);
