// Checks of a gas's parameters: the packing fraction and the distance of one step.
#include "report/InputChecks.h"

#include <cmath>
#include <numbers>

#include "report/Writers.h"
#include "run/RunDefaults.h"

double DensestPacking() {
  return std::numbers::pi / (2 * std::sqrt(3.0));
}

double LargestStepDistance(double speed) {
  return speed * std::sqrt(2.0) * (kStepMs / 1000);
}

double StepPerFreePath(const RunParameters& p) {
  // PredictedCollisions over a unit of path is 1/λ.
  return p.speed * (kStepMs / 1000) * PredictedCollisions(p.discs, p.radius, 1.0);
}

double ExpectedStepDeficit(const RunParameters& p) {
  return kMissedPerStepShare * StepPerFreePath(p);
}

namespace {

// The expected deficit to a tenth of a per cent while the rule 0.6·S·dt/λ was measured to hold
// (shares up to the window's 0.1); beyond it only that the misses are many.
constexpr double kDeficitRuleHolds = 0.25;

std::string StepDeficitText(const RunParameters& p) {
  const double share = StepPerFreePath(p);
  if (share > kDeficitRuleHolds) {
    return "far more than " + FormatNumber(kMissedPerStepShare * kDeficitRuleHolds * 100) +
           " % (0.6·S·dt/λ holds only for shorter steps)";
  }
  return "about " + FormatNumber(std::nearbyint(1000 * ExpectedStepDeficit(p)) / 10) +
         " % (0.6·S·dt/λ)";
}

}  // namespace

std::optional<std::string> ImpossibleGas(const RunParameters& p) {
  const double fraction = PackingFraction(p.discs, p.radius);
  if (fraction <= DensestPacking()) return std::nullopt;
  return "impossible gas: " + std::to_string(p.discs) + " discs of radius " +
         FormatNumber(p.radius) + " would cover " + FormatNumber(fraction) +
         " of the box (N·π·r²/4), more than the densest packing of discs, π/(2√3) = " +
         FormatNumber(DensestPacking()) + ": take fewer or smaller discs";
}

std::vector<std::string> InputWarnings(const RunParameters& p) {
  std::vector<std::string> warnings;
  const double fraction = PackingFraction(p.discs, p.radius);
  if (fraction > kOverlapWarningFraction) {
    warnings.push_back("dense gas: packing fraction " + FormatNumber(fraction) + " is above " +
                       FormatNumber(kOverlapWarningFraction) +
                       "; the discs are placed at random, so most of them start overlapping "
                       "others");
  }
  const double step = LargestStepDistance(p.speed);
  const double contact = 2 * p.radius;
  // The exact gas moves from event to event and meets every contact, however fast.
  if (p.dynamics == Dynamics::kStepped && step > contact) {
    warnings.push_back("coarse step: a disc may move " + FormatNumber(step) +
                       " in one step of 15 ms (speed·√2·0.015), more than its contact distance "
                       "2r = " +
                       FormatNumber(contact) + "; collisions are missed");
  }
  const double share = StepPerFreePath(p);
  if (p.dynamics == Dynamics::kStepped && share > kStepShareWarning) {
    warnings.push_back(
        "long step: a disc moves speed·0.015 = " + FormatNumber(p.speed * kStepMs / 1000) +
        " in one step, " + FormatNumber(std::nearbyint(share * 1e4) / 1e4) +
        " of the mean free path that the gas predicts (above " + FormatNumber(kStepShareWarning) +
        "); the stepped gas misses " + StepDeficitText(p) +
        " of the collisions: --dynamics exact misses none");
  }
  return warnings;
}
