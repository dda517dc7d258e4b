// The dense-gas prediction of the collisions per interval.
#include "report/DenseGasLaw.h"

#include <numbers>

#include "report/Fit.h"

namespace {

constexpr double kBoxArea = 4;             // box units², the square [-1, 1]²
constexpr double kEnskogSlope = 7.0 / 16;  // of the numerator's fall with φ

}  // namespace

double PackingFraction(int32_t n, double radius) {
  return n * std::numbers::pi * radius * radius / kBoxArea;
}

double EnskogFactor(double packingFraction) {
  // Must stay above 0: at a packing fraction of 1 the division below is by zero, and past 1 the
  // square hides the sign.
  const double free = 1 - packingFraction;
  return (1 - kEnskogSlope * packingFraction) / (free * free);
}

double PredictedDiscCollisions(int32_t n, double radius, double s) {
  // WindowLambda takes s before the radius, the reverse of this function; both are doubles, so a
  // swap compiles silently.
  return WindowLambda(n, s, radius) * EnskogFactor(PackingFraction(n, radius));
}

double PredictedWallBounces(int32_t n, double radius, double s) {
  const double phi = PackingFraction(n, radius);
  // Needs radius < 1, or the centre has no room to move.
  const double perUnitPath = 2 / (std::numbers::pi * (1 - radius));
  // At φ = 0.096, g ≈ 1.172 and the bracket is about 1.225.
  return s * perUnitPath * (1 + 2 * phi * EnskogFactor(phi));
}

double PredictedCollisions(int32_t n, double radius, double s) {
  return PredictedDiscCollisions(n, radius, s) + PredictedWallBounces(n, radius, s);
}
