// A plain all-pairs pass written apart from the model, the yardstick the pass is measured by.
#pragma once

#include <cstddef>
#include <vector>

#include "model/Particle.h"

// Runs `steps` time steps of dt seconds over copies of the discs with the plain loop over all
// pairs (per-axis rejection first) and a byte per pair for the flags, the discs' values in
// separate arrays; returns the number of the tracer's recorded points, so that nothing of it
// can be left out.
std::size_t RunIndependentPlainLoop(const std::vector<Particle>& discs, int steps, double dt);
