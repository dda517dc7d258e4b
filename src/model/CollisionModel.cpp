// The collision pass: pair contacts in (i, j) order, then the walls of each disc.
#include "model/CollisionModel.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace {

// Below this many discs the all-pairs loop is as fast as building a grid.
constexpr std::size_t kGridMinDiscs = 16;
// From this many discs on the grid is faster than the sweep along x, whose sort moves each
// disc past more neighbours a step as the gas grows (measured on one core: see
// docs/performance.md, "Small gases"): with the window tests and keys in SSE2, and, further,
// in AVX2 (the two tie near 1700 discs).
constexpr std::size_t kSweepMaxDiscs = 800;
constexpr std::size_t kWideSweepMaxDiscs = 1600;
// Above this many discs a window of the sweep (N · r: the discs within the contact distance on
// x of one disc, on average) holds, the grid is faster at any N measured (5: the two tie at
// N = 500, r = 0.01; the window's coupled radius gives 3.5).
constexpr double kSweepMaxWindow = 5;

// The velocities of a pair whose contact has just begun, from its centres; shared by both
// copies of the discs so that they give the same result bit for bit.
void ExchangeVelocities(Vector aPos, Vector bPos, Vector& aVel, Vector& bVel, double dx,
                        double dy) {
  const double d = VecLen(VecSub(aPos, bPos));
  // Coincident centres leave the line of centres undefined; dividing by zero would turn both
  // velocities into NaN, which then spreads through the run. The contact is still marked and
  // recorded, the velocities stay as they are.
  if (d == 0.0) return;
  const double nx = dx / d;
  const double ny = dy / d;
  const double an = aVel.x * nx + aVel.y * ny;
  const double at = -aVel.x * ny + aVel.y * nx;
  const double bn = bVel.x * nx + bVel.y * ny;
  const double bt = -bVel.x * ny + bVel.y * nx;
  aVel = Vector{bn * nx - at * ny, bn * ny + at * nx};
  bVel = Vector{an * nx - bt * ny, an * ny + bt * nx};
}

// Each test acts only on the near side of its wall: a disc that has got beyond a wall's reach
// (a fast disc can jump over the band of width 2r in one step) is still turned back. For a
// disc within the box these agree bit for bit with the two-sided |p.x + 1| < r. A disc within
// reach sets the component's sign on every pass, but only a component that was heading into the
// wall turns: a disc already moving away (or along the wall) met nothing. Returns how many
// components turned, each of which records the centre once for a tracer.
int ReflectAtWalls(Vector pos, double r, Vector& vel) {
  int turned = 0;
  if (pos.x + 1 < r) {
    turned += vel.x < 0 ? 1 : 0;
    vel.x = std::fabs(vel.x);
  }
  if (pos.x - 1 > -r) {
    turned += vel.x > 0 ? 1 : 0;
    vel.x = -std::fabs(vel.x);
  }
  if (pos.y + 1 < r) {
    turned += vel.y < 0 ? 1 : 0;
    vel.y = std::fabs(vel.y);
  }
  if (pos.y - 1 > -r) {
    turned += vel.y > 0 ? 1 : 0;
    vel.y = -std::fabs(vel.y);
  }
  return turned;
}

}  // namespace

CollisionModel::CollisionModel(std::vector<Particle> discs)
    : contacts(static_cast<int32_t>(discs.size())), discs(std::move(discs)) {
  for (std::size_t k = 0; k < this->discs.size(); ++k) {
    assert(this->discs[k].index == static_cast<int32_t>(k));
  }
}

void CollisionModel::Exchange(Particle& a, Particle& b, double dx, double dy) {
  ExchangeVelocities(a.pos, b.pos, a.vel, b.vel, dx, dy);
}

void CollisionModel::Exchange(DiscSlot& a, DiscSlot& b, double dx, double dy) {
  Vector aVel{a.vx, a.vy};
  Vector bVel{b.vx, b.vy};
  ExchangeVelocities(Vector{a.x, a.y}, Vector{b.x, b.y}, aVel, bVel, dx, dy);
  a.vx = aVel.x;
  a.vy = aVel.y;
  b.vx = bVel.x;
  b.vy = bVel.y;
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

void CollisionModel::Walls(Particle& p) {
  const int turned = ReflectAtWalls(p.pos, p.radius, p.vel);
  if (!p.isTracer) return;
  for (int k = 0; k < turned; ++k) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
}

void CollisionModel::Walls(DiscSlot& s, const CellOrder& cells) {
  Vector vel{s.vx, s.vy};
  const int turned = ReflectAtWalls(Vector{s.x, s.y}, cells.RadiusOf(s.disc), vel);
  s.vx = vel.x;
  s.vy = vel.y;
  if (cells.isTracer[static_cast<std::size_t>(s.disc)] == 0) return;
  for (int k = 0; k < turned; ++k) discs.Record(s.disc, Vector{s.x, s.y}, PathPoint::kWall);
}

CollisionModel::PairSearch CollisionModel::SearchInUse() const {
  const std::size_t n = discs.size();
  if (search_ == PairSearch::kSweep && n > SweepPass::kMaxDiscs) return PairSearch::kGrid;
  if (search_ != PairSearch::kBySize) return search_;
  if (n < kGridMinDiscs) return PairSearch::kAllPairs;
  // The threads share the grid's scan; the sweep runs on the calling thread alone.
  const std::size_t sweepMax =
      sweep_.Form() == SweepForm::kAvx2 ? kWideSweepMaxDiscs : kSweepMaxDiscs;
  if (workers_ != nullptr || n >= sweepMax) return PairSearch::kGrid;
  return PairSearch::kSweep;
}

void CollisionModel::Update() {
  PairSearch search = SearchInUse();
  if (search == PairSearch::kSweep && search_ == PairSearch::kBySize &&
      !(discs.Cells().maxRadius * static_cast<double>(discs.size()) <= kSweepMaxWindow)) {
    search = PairSearch::kGrid;
  }
  lastSearch_ = search;
  switch (search) {
    case PairSearch::kSweep:
      if (UpdateWithSweep()) return;
      break;
    case PairSearch::kGrid:
      if (UpdateWithGrid()) return;
      break;
    default:
      break;
  }
  UpdateAllPairs();
}

// The grid finds the same pairs as the all-pairs loop. A pair not flagged before is a new contact
// and exchanges, in (i, j) order, exactly as the loop would exchange it, and the pairs in contact
// become the new flags (every other pair is apart, which clears its flag). A wall touches only
// its own disc, and no pair of a later row touches disc i, so the walls may all follow the pairs.
bool CollisionModel::UpdateWithGrid() {
  CellOrder& cells = discs.Cells();
  sweep_.Forget();  // the grid puts the slots in its own order
  if (!grid_.FindTouchingPairs(cells, contacts.Pairs(), touching_)) return false;
  bool wallsDone = false;
  if (workers_ != nullptr && workers_->Count() > 1) {
    wallsDone = ExchangeSharedContacts(cells);
  } else {
    ExchangeNewContacts(cells, touching_, grid_.TouchingSlots());
  }
  contacts.Swap(touching_);
  if (!wallsDone) grid_.ForEachEdgeSlot([&](std::size_t k) { Walls(cells.entries[k], cells); });
  return true;
}

// The same steps on the pairs that the sweep finds; the walls of the discs it found within
// reach of one follow all pairs, as in the grid's pass.
bool CollisionModel::UpdateWithSweep() {
  CellOrder& cells = discs.Cells();
  cells.ApplyMove();  // the grid's move, when the grid ran last
  if (!sweep_.FindTouchingPairs(cells, touching_)) return false;
  ExchangeNewContacts(cells, touching_, sweep_.TouchingSlots());
  contacts.Swap(touching_);
  sweep_.ForEachWallSlot([&](std::size_t k) { Walls(cells.entries[k], cells); });
  return true;
}

void CollisionModel::UpdateAllPairs() {
  std::vector<Particle>& list = discs.Items();
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Particle& p = list[i];
    for (std::size_t j = i + 1; j < n; ++j) Collide(p, list[j]);
    Walls(p);
  }
}

void CollisionModel::SetThreads(int32_t threads) {
  grid_.UseWorkers(nullptr);
  workers_.reset();
  if (threads > 1) workers_ = std::make_unique<StepWorkers>(threads);
  grid_.UseWorkers(workers_.get());
}

// The same sum as moving each disc of the list: the copy that is the master is moved.
void CollisionModel::Move(double dt) {
  // The pass that ran last keeps the copy it reads in the state it wants: the grid its counts,
  // the sweep its sorted keys.
  switch (lastSearch_ != PairSearch::kBySize ? lastSearch_ : SearchInUse()) {
    case PairSearch::kGrid:
      grid_.MoveAndCount(discs.Cells(), dt);
      return;
    case PairSearch::kSweep:
      grid_.ForgetCounts();  // the grid may take over again at the next pass
      discs.Cells().ApplyMove();
      sweep_.Move(discs.Cells(), dt);
      return;
    default:
      break;
  }
  for (Particle& p : discs.Items()) {
    p.pos.x = p.pos.x + dt * p.vel.x;
    p.pos.y = p.pos.y + dt * p.vel.y;
  }
}
