// Vectors, discs, path segments and the collision model of the hard-disc gas.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/ContactFlags.h"

// A value pair of doubles; box units for positions, box units per second for velocities.
struct Vector {
  double x;
  double y;
};

inline Vector MakeVector(double x, double y) {
  return Vector{x, y};
}
inline Vector VecAdd(Vector a, Vector b) {
  return Vector{a.x + b.x, a.y + b.y};
}
inline Vector VecSub(Vector a, Vector b) {
  return Vector{a.x - b.x, a.y - b.y};
}
inline Vector VecScale(Vector v, double k) {
  return Vector{v.x * k, v.y * k};
}
inline double VecSqrLen(Vector v) {
  return v.x * v.x + v.y * v.y;
}
inline double VecLen(Vector v) {
  return std::sqrt(VecSqrLen(v));
}

// One straight piece of the tracer's path; both ends are copies taken at construction.
class Segment {
 public:
  Segment(Vector a, Vector b) : startPoint(a), endPoint(b) {}

  Vector startPoint;
  Vector endPoint;
};

// One hard disc. Owns its recorded points; only the tracer ever records any.
class Particle {
 public:
  Particle(Vector pos, double vx, double vy, double radius, int32_t index)
      : pos(pos), vel{vx, vy}, radius(radius), index(index) {}

  void AddTrajectoryPoint(Vector p) { trajectory.push_back(p); }

  Vector pos;
  Vector vel;
  double radius;
  int32_t index;  // position in the model's disc list
  bool isTracer = false;
  std::vector<Vector> trajectory;  // oldest first
};

// The discs of one run and their contacts: elastic pair collisions and reflection at the walls
// of the box [-1, 1] x [-1, 1]. A pass changes velocities only, never positions.
class CollisionModel {
 public:
  explicit CollisionModel(std::vector<Particle> discs);

  // Tests one pair and resolves a new contact; a.index < b.index, both discs of this model.
  void Collide(Particle& a, Particle& b);
  // One pass over all pairs (in (i, j) order) and the walls of each disc after its pairs.
  void Update();

  // Flag of pair (i, j), i < j: in contact at the previous pass and already resolved.
  ContactFlags contacts;
  std::vector<Particle> discs;  // invariant: discs[k].index == k; the tracer is discs[0]

 private:
  // Exchanges the normal velocity components of a pair whose contact has just begun.
  static void Exchange(Particle& a, Particle& b, double dx, double dy);
  static void Walls(Particle& p);
  static bool Overlap(const Particle& a, const Particle& b, double& dx, double& dy);
  // The contact test of a pair, centre b - centre a = (dx, dy), contact distance s: per-axis
  // rejection first; equality in any test counts as contact.
  static bool Touching(double dx, double dy, double s) {
    return !(std::fabs(dx) > s || std::fabs(dy) > s || dx * dx + dy * dy > s * s);
  }
  // Both passes give the same result bit for bit; the grid only proposes candidate pairs.
  void UpdateAllPairs();
  bool UpdateWithGrid();
  struct BinResult {
    double maxRadius;  // the largest radius of any disc
    bool finite;       // every centre is finite
    int32_t stride;    // cells per row of the grid
  };
  BinResult BinDiscs(double maxRadius);
  std::size_t ProposeNear(int32_t stride, double reach);
  void EdgeWalls(int32_t stride);

  // Scratch of the grid pass, kept between passes so that a pass allocates nothing once they
  // have grown: the first slot of each cell, the discs' copies in the order they were visited
  // and sorted by cell, the slot pairs near on both axes, the overlapping pairs and the new
  // contacts among them.
  std::vector<int32_t> cellStart_;
  // One disc's copy with its cell, moved in one piece.
  struct Slot {
    double x;
    double y;
    double radius;
    int32_t disc;
    int32_t cell;
  };
  std::vector<Slot> staged_;  // in the previous pass's grid order (index order at first)
  // One per disc sorted by cell, then a few spare ones that the scan may read; the next pass
  // visits the discs in this order.
  std::vector<Slot> slots_;
  std::vector<uint64_t> near_;
  std::vector<uint64_t> found_;
  std::vector<uint64_t> fresh_;  // the overlapping pairs not flagged before
  std::vector<uint64_t> sortScratch_;
  double gridRadius_ = 0;  // the largest radius that the grid was last built for
};
