// The mean collisions per interval that a dense gas in the box predicts: the dilute law raised
// by the contact value of the pair correlation, plus the tracer's bounces off the walls.
#pragma once

#include <cstdint>

// The fraction of the box (side 2, area 4) that n discs of radius r cover: n·π·r²/4.
double PackingFraction(int32_t n, double radius);

// The two-dimensional Enskog factor, the pair correlation at contact of hard discs:
// g = (1 − 7φ/16) / (1 − φ)², for 0 <= φ < 1. It raises the rate of disc collisions above the
// dilute law (1.17 at φ = 0.096, the window's first run).
double EnskogFactor(double packingFraction);

// Disc collisions over a path of length s: the dilute law √2·s·r·n times g.
double PredictedDiscCollisions(int32_t n, double radius, double s);

// Wall bounces over a path of length s. A free point in a convex region of perimeter P and
// area A meets the boundary P/(πA) times per unit length of path; the tracer's centre stays
// in the square of side 2(1 − r), so the rate is 2/(π(1 − r)), raised at the wall by the
// gas's compressibility factor 1 + 2φg (the pressure the other discs add).
double PredictedWallBounces(int32_t n, double radius, double s);

// Both together: what the histogram of collisions per interval should average, since the
// tracer's recorded points (and so its counted collisions) include its bounces off the walls.
double PredictedCollisions(int32_t n, double radius, double s);
