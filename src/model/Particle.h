// One hard disc of the gas, and the straight pieces that the tracer's path is cut into.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/Vector.h"

// One straight piece of the tracer's path; both ends are copies taken at construction.
class Segment {
 public:
  Segment(Vector a, Vector b) : startPoint(a), endPoint(b) {}

  Vector startPoint;
  Vector endPoint;
};

// What a recorded point of the tracer's path is: the start, or where a collision turned it.
enum class PathPoint : uint8_t { kStart, kDisc, kWall };

// One hard disc. Owns its recorded points; only the tracer ever records any.
class Particle {
 public:
  Particle(Vector pos, double vx, double vy, double radius, int32_t index)
      : pos(pos), vel{vx, vy}, radius(radius), index(index) {}

  void AddTrajectoryPoint(Vector p, PathPoint kind) {
    trajectory.push_back(p);
    pointKinds.push_back(kind);
  }

  Vector pos;
  Vector vel;
  double radius;
  int32_t index;  // position in the model's disc list
  bool isTracer = false;
  std::vector<Vector> trajectory;     // oldest first
  std::vector<PathPoint> pointKinds;  // of each point of trajectory, in the same order
};

// The contact test of a pair, centre b - centre a = (dx, dy), contact distance s: per-axis
// rejection first; equality in any test counts as contact. Every pass uses exactly this test,
// so that all of them find the same pairs bit for bit.
inline bool Touching(double dx, double dy, double s) {
  return !(std::fabs(dx) > s || std::fabs(dy) > s || dx * dx + dy * dy > s * s);
}
