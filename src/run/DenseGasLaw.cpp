// The dense-gas prediction of the collisions per interval.
#include "run/DenseGasLaw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stats/PoissonLaw.h"

namespace {

constexpr double kBoxArea = 4;             // box units², the square [-1, 1]²
constexpr double kEnskogSlope = 7.0 / 16;  // of the numerator's fall with φ

}  // namespace

double PackingFraction(int32_t n, double radius) {
  return n * std::numbers::pi * radius * radius / kBoxArea;
}

double EnskogFactor(double packingFraction) {
  const double free = 1 - packingFraction;
  return (1 - kEnskogSlope * packingFraction) / (free * free);
}

double OtherDiscsFactor(int32_t n) {
  return n < 1 ? 0.0 : static_cast<double>(n - 1) / n;
}

double ConfinementFactor(int32_t n, double radius) {
  const double side = 1 - radius;  // of the centres' square, in half box widths
  const double phi = PackingFraction(n, radius);
  // The centres' square cannot hold more than the densest packing: there g stops rising.
  const double densest = std::numbers::pi / (2 * std::sqrt(3.0));
  const double confined = std::min(phi / (side * side), densest);
  return EnskogFactor(confined) / (EnskogFactor(phi) * side * side);
}

double WallContactFactor(int32_t n, double radius) {
  const double contact = 2 * radius;   // σ, the distance of two centres at contact
  const double side = 2 - 2 * radius;  // a, the side of the centres' square
  const double others = n < 1 ? 0 : n - 1;
  const double density = others / (side * side);  // of the other centres, per box unit²
  // J = ∫₀¹ (arccos u − u√(1 − u²)) · arccos(u)/π du = 5/6 − 16/(9π).
  const double overlap = 5.0 / 6 - 16 / (9 * std::numbers::pi);
  const double cut = 4 * contact / (std::numbers::pi * side);
  const double gathered = 8 * overlap * density * contact * contact * contact / side;
  return 1 - cut - gathered;
}

double PredictedDiscCollisions(int32_t n, double radius, double s) {
  if (n < 2) return 0.0;
  return WindowLambda(n, s, radius) * EnskogFactor(PackingFraction(n, radius)) *
         OtherDiscsFactor(n) * ConfinementFactor(n, radius) * WallContactFactor(n, radius);
}

double PredictedWallBounces(int32_t n, double radius, double s) {
  const double phi = PackingFraction(n, radius);
  const double perUnitPath = 2 / (std::numbers::pi * (1 - radius));
  return s * perUnitPath * (1 + 2 * phi * EnskogFactor(phi));
}

double PredictedCollisions(int32_t n, double radius, double s) {
  return PredictedDiscCollisions(n, radius, s) + PredictedWallBounces(n, radius, s);
}
