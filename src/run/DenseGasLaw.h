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

// The box's geometry, as factors on the dilute law times g (docs/dynamics.md derives each;
// 0.990, 1.087 and 0.944 at the window's first gas, 100 discs of radius 0.035):
// - the tracer meets the n − 1 other discs, not n: (n − 1)/n;
// - the centres stay in the square of side 2 − 2r, not 2, so the density of the others is
//   1/(1 − r)² higher, and g with it, taken at φ/(1 − r)² (at most the densest packing);
// - near a wall part of the contact circle (radius σ = 2r) lies beyond the centres' square,
//   where no partner can be: −4σ/(πa) with a = 2 − 2r, the tracer's average over the square;
//   and the discs gathered against the walls (a disc there excludes less area from the others,
//   ρ(z) ≈ ρ(1 + ρ·A(z)) to first order in the density ρ of the others, A(z) the part of its
//   exclusion disc beyond the wall) meet fewer partners for the same reason: −8Jρσ³/a,
//   J = 5/6 − 16/(9π). The change of g itself near the wall is left out.
double OtherDiscsFactor(int32_t n);
double ConfinementFactor(int32_t n, double radius);
double WallContactFactor(int32_t n, double radius);

// Disc collisions over a path of length s: the dilute law √2·s·r·n times g times the three
// factors of the box's geometry; 0 with no other disc.
double PredictedDiscCollisions(int32_t n, double radius, double s);

// Wall bounces over a path of length s. A free point in a convex region of perimeter P and
// area A meets the boundary P/(πA) times per unit length of path; the tracer's centre stays
// in the square of side 2(1 − r), so the rate is 2/(π(1 − r)), raised at the wall by the
// gas's compressibility factor 1 + 2φg (the pressure the other discs add).
double PredictedWallBounces(int32_t n, double radius, double s);

// Both together: what the histogram of collisions per interval should average, since the
// tracer's recorded points (and so its counted collisions) include its bounces off the walls.
double PredictedCollisions(int32_t n, double radius, double s);
