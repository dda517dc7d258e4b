// What a gas's parameters say about it before it runs: impossible, or likely to mislead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/RunResult.h"
#include "run/DenseGasLaw.h"

// The densest packing of equal discs in the plane, π/(2√3): no gas above it can be placed.
double DensestPacking();

// The set-up places every disc uniformly without looking at the others. Above this packing
// fraction a disc starts overlapping about two others on average (86% of the discs overlap
// one), and the measured collisions per interval stray furthest from the law: 1.50 times it
// at 0.4 to 0.6 against 1.23 times at the window's first gas (fraction 0.096).
constexpr double kOverlapWarningFraction = 0.5;

// Distance a disc may cover in one step of kStepMs: speed·√2 (both velocity components at
// their bound) times the step, box units.
double LargestStepDistance(double speed);

// The stepped gas finds a contact only once two discs overlap at the end of a step, and so
// misses the grazing ones: measured against the exact gas, about kMissedPerStepShare of the
// collisions for each mean free path's worth of step, 0.6·S·dt/λ (S the speed, dt the step, λ
// the mean free path that the dense gas predicts, 1/PredictedCollisions per unit of path).
constexpr double kMissedPerStepShare = 0.6;
// Above this S·dt/λ the misses pass 1 % of the collisions, and the tool warns.
constexpr double kStepShareWarning = 0.017;

// S·dt/λ of a gas, and the share of its collisions that the stepped gas is expected to miss.
double StepPerFreePath(const RunParameters& p);
double ExpectedStepDeficit(const RunParameters& p);

// The message of an error when the gas cannot exist, or nothing.
std::optional<std::string> ImpossibleGas(const RunParameters& p);

// One sentence per doubt about the gas, with its figures: heavy initial overlap, a step longer
// than the contact distance 2r (contacts are found only between steps, so most are missed), and
// for the stepped gas a step above kStepShareWarning of the mean free path.
std::vector<std::string> InputWarnings(const RunParameters& p);
