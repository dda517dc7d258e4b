// The collision pass: pair contacts in (i, j) order, then the walls of each disc.
#include "model/CollisionModel.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace {

// Below this many discs the all-pairs loop is as fast as building a grid.
constexpr std::size_t kGridMinDiscs = 16;
// New contacts whose discs are asked of memory before their exchange (the prefetch distance).
constexpr std::size_t kExchangesAhead = 8;

}  // namespace

CollisionModel::CollisionModel(std::vector<Particle> discs)
    : contacts(static_cast<int32_t>(discs.size())), discs(std::move(discs)) {
  for (std::size_t k = 0; k < this->discs.size(); ++k) {
    assert(this->discs[k].index == static_cast<int32_t>(k));
  }
}

void CollisionModel::Exchange(Particle& a, Particle& b, double dx, double dy) {
  const double d = VecLen(VecSub(a.pos, b.pos));
  // Coincident centres leave the line of centres undefined; dividing by zero would turn both
  // velocities into NaN, which then spreads through the run. The contact is still marked and
  // recorded, the velocities stay as they are.
  if (d == 0.0) return;
  const double nx = dx / d;
  const double ny = dy / d;
  const double an = a.vel.x * nx + a.vel.y * ny;
  const double at = -a.vel.x * ny + a.vel.y * nx;
  const double bn = b.vel.x * nx + b.vel.y * ny;
  const double bt = -b.vel.x * ny + b.vel.y * nx;
  a.vel = Vector{bn * nx - at * ny, bn * ny + at * nx};
  b.vel = Vector{an * nx - bt * ny, an * ny + bt * nx};
}

bool CollisionModel::Overlap(const Particle& a, const Particle& b, double& dx, double& dy) {
  dx = b.pos.x - a.pos.x;
  dy = b.pos.y - a.pos.y;
  return Touching(dx, dy, a.radius + b.radius);
}

void CollisionModel::Collide(Particle& a, Particle& b) {
  assert(a.index < b.index);
  double dx, dy;
  if (!Overlap(a, b, dx, dy)) {
    contacts.Set(a.index, b.index, false);
    return;
  }
  if (contacts.Get(a.index, b.index)) return;  // resolved on the pass where it began
  contacts.Set(a.index, b.index, true);
  if (a.isTracer) a.AddTrajectoryPoint(a.pos, PathPoint::kDisc);
  Exchange(a, b, dx, dy);
}

// Each test fires only on the near side of its wall: a disc that has got beyond a wall's reach
// (a fast disc can jump over the band of width 2r in one step) is still turned back. For a
// disc within the box these agree bit for bit with the two-sided |p.x + 1| < r.
void CollisionModel::Walls(Particle& p) {
  const double r = p.radius;
  if (p.pos.x + 1 < r) {
    p.vel.x = std::fabs(p.vel.x);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
  }
  if (p.pos.x - 1 > -r) {
    p.vel.x = -std::fabs(p.vel.x);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
  }
  if (p.pos.y + 1 < r) {
    p.vel.y = std::fabs(p.vel.y);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
  }
  if (p.pos.y - 1 > -r) {
    p.vel.y = -std::fabs(p.vel.y);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
  }
}

void CollisionModel::Update() {
  if (discs.size() >= kGridMinDiscs && UpdateWithGrid()) return;
  UpdateAllPairs();
}

// The grid finds the same pairs as the all-pairs loop. A pair not flagged before is a new contact
// and exchanges, in (i, j) order, exactly as the loop would exchange it, and the pairs in contact
// become the new flags (every other pair is apart, which clears its flag). A wall touches only
// its own disc, and no pair of a later row touches disc i, so the walls may all follow the pairs.
bool CollisionModel::UpdateWithGrid() {
  if (!grid_.FindTouchingPairs(discs, touching_)) return false;
  ExchangeNewContacts(touching_);
  contacts.Swap(touching_);
  grid_.ForEachEdgeDisc([this](int32_t i) { Walls(discs[static_cast<std::size_t>(i)]); });
  return true;
}

void CollisionModel::ExchangeNewContacts(const std::vector<uint64_t>& touching) {
  // The new contacts are listed first, so that the discs of the exchanges to come can be asked
  // of memory ahead: in a large gas they lie far apart.
  const std::vector<uint64_t>& before = contacts.Pairs();
  fresh_.clear();
  std::size_t b = 0;
  for (const uint64_t key : touching) {
    while (b < before.size() && before[b] < key) ++b;
    if (b < before.size() && before[b] == key) continue;  // resolved on the pass it began
    fresh_.push_back(key);
  }
  const auto discOf = [this](uint64_t key, bool row) -> Particle& {
    const int32_t i = row ? ContactFlags::RowOf(key) : ContactFlags::ColumnOf(key);
    return discs[static_cast<std::size_t>(i)];
  };
  for (std::size_t q = 0; q < fresh_.size(); ++q) {
    if (q + kExchangesAhead < fresh_.size()) {
      // A disc's position and velocity may straddle two cache lines.
      const Particle& a = discOf(fresh_[q + kExchangesAhead], true);
      const Particle& d = discOf(fresh_[q + kExchangesAhead], false);
      __builtin_prefetch(&a.pos);
      __builtin_prefetch(&a.vel.y);
      __builtin_prefetch(&d.pos);
      __builtin_prefetch(&d.vel.y);
    }
    Particle& a = discOf(fresh_[q], true);
    Particle& d = discOf(fresh_[q], false);
    double dx, dy;
    Overlap(a, d, dx, dy);
    if (a.isTracer) a.AddTrajectoryPoint(a.pos, PathPoint::kDisc);
    Exchange(a, d, dx, dy);
  }
}

void CollisionModel::UpdateAllPairs() {
  const std::size_t n = discs.size();
  for (std::size_t i = 0; i < n; ++i) {
    Particle& p = discs[i];
    for (std::size_t j = i + 1; j < n; ++j) Collide(p, discs[j]);
    Walls(p);
  }
}
