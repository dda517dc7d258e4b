// The constants of a run that the window, the headless tool, the tests and the benchmarks share.
#pragma once

#include <cstdint>

// One time step, in milliseconds: the window's timer period and the simulated time per step.
constexpr double kStepMs = 15;
// Simulated seconds after which the window pauses the run; also the headless tool's default.
constexpr double kRunLimitSeconds = 300;

// The disc radii at the ends of the simulation page's size bar (box units): the default run has
// the largest.
constexpr double kMinBarRadius = 0.01;
constexpr double kMaxBarRadius = 0.035;
// N x radius (box units) above which the page's bar just moved brings the other back, so that
// the discs never crowd the box: 100 discs at the largest radius, 350 at the smallest. The
// benchmarks time gases at this coupling.
constexpr double kMaxCountTimesRadius = 3.5;

// The parameters of the run that the window starts at every show.
constexpr int32_t kDefaultDiscCount = 100;
constexpr double kDefaultRadius = 0.035;        // box units
constexpr double kDefaultIntervalLength = 0.3;  // box units
constexpr int32_t kDefaultGroupSize = 2;        // collisions per group
constexpr double kDefaultSpeed = 1;             // box units per second
