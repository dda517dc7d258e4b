// One interval of the tracer's path: its pieces and the collisions that begin in it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Particle.h"

class BrokenLine {
 public:
  std::vector<Segment> segments;
  int32_t collisions = 0;
  int32_t wallBounces = 0;  // of `collisions`, those that turned the tracer at a wall
};

// The tracer's intervals in path order; owned by whoever asked for them.
using BrokenLineList = std::vector<BrokenLine>;
