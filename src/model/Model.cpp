// The collision pass: pair contacts in (i, j) order, then the walls of each disc.
#include "model/Model.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace {

// Below this many discs the all-pairs loop is as fast as building a grid.
constexpr std::size_t kGridMinDiscs = 16;
// Cell side over the largest contact distance.
constexpr double kCellMargin = 1.01;
// Bounds the grid's memory when discs spread far (they never do in a sound run).
constexpr double kMaxCellsPerAxis = 2048;

}  // namespace

TModel::TModel(std::vector<Particle> discs)
    : contacts(static_cast<int32_t>(discs.size())), discs(std::move(discs)) {
  for (std::size_t k = 0; k < this->discs.size(); ++k) {
    assert(this->discs[k].index == static_cast<int32_t>(k));
  }
}

void TModel::Exchange(Particle& a, Particle& b, double dx, double dy) {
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

bool TModel::Overlap(const Particle& a, const Particle& b, double& dx, double& dy) {
  const double s = a.radius + b.radius;
  dx = b.pos.x - a.pos.x;
  dy = b.pos.y - a.pos.y;
  // Per-axis rejection first; equality in any test counts as contact.
  return !(std::fabs(dx) > s || std::fabs(dy) > s || dx * dx + dy * dy > s * s);
}

void TModel::Collide(Particle& a, Particle& b) {
  assert(a.index < b.index);
  double dx, dy;
  if (!Overlap(a, b, dx, dy)) {
    contacts.Set(a.index, b.index, false);
    return;
  }
  if (contacts.Get(a.index, b.index)) return;  // resolved on the pass where it began
  contacts.Set(a.index, b.index, true);
  if (a.isTracer) a.AddTrajectoryPoint(a.pos);
  Exchange(a, b, dx, dy);
}

// Each test fires only on the near side of its wall: a disc that has got beyond a wall's reach
// (a fast disc can jump over the band of width 2r in one step) is still turned back. For a
// disc within the box these agree bit for bit with the two-sided |p.x + 1| < r.
void TModel::Walls(Particle& p) {
  const double r = p.radius;
  if (p.pos.x + 1 < r) {
    p.vel.x = std::fabs(p.vel.x);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos);
  }
  if (p.pos.x - 1 > -r) {
    p.vel.x = -std::fabs(p.vel.x);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos);
  }
  if (p.pos.y + 1 < r) {
    p.vel.y = std::fabs(p.vel.y);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos);
  }
  if (p.pos.y - 1 > -r) {
    p.vel.y = -std::fabs(p.vel.y);
    if (p.isTracer) p.AddTrajectoryPoint(p.pos);
  }
}

void TModel::Update() {
  if (discs.size() >= kGridMinDiscs && UpdateWithGrid()) return;
  UpdateAllPairs();
}

void TModel::UpdateAllPairs() {
  const std::size_t n = discs.size();
  for (std::size_t i = 0; i < n; ++i) {
    Particle& p = discs[i];
    for (std::size_t j = i + 1; j < n; ++j) Collide(p, discs[j]);
    Walls(p);
  }
}

// Positions do not change during a pass, so which pairs overlap does not depend on the order in
// which they are found. A uniform grid of cells at least as wide as the largest contact
// distance proposes, for disc i, the discs of its own and the eight neighbouring cells; the
// overlapping ones with j > i are then handled in rising j, exactly as the all-pairs loop would
// handle them, and row i of the flags becomes the set of pairs that overlap now (every other
// pair of row i is apart, which clears its flag). Velocity exchanges thus happen in the same
// (i, j) order on the same values, and the walls of disc i still follow its pairs.
bool TModel::UpdateWithGrid() {
  const int32_t n = static_cast<int32_t>(discs.size());
  double maxRadius = 0;
  double minX = discs[0].pos.x, maxX = minX, minY = discs[0].pos.y, maxY = minY;
  bool finite = true;
  for (const Particle& p : discs) {
    maxRadius = std::max(maxRadius, p.radius);
    finite = finite && std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.radius);
    minX = std::min(minX, p.pos.x);
    maxX = std::max(maxX, p.pos.x);
    minY = std::min(minY, p.pos.y);
    maxY = std::max(maxY, p.pos.y);
  }
  if (!finite || !(maxRadius > 0)) return false;

  // The margin keeps rounding in the cell index from ever separating two discs that are
  // within reach of each other into cells two apart.
  double cell = 2 * maxRadius * kCellMargin;
  cell = std::max(cell, std::max(maxX - minX, maxY - minY) / kMaxCellsPerAxis);
  const double inverse = 1 / cell;
  const int32_t nx = static_cast<int32_t>((maxX - minX) * inverse) + 1;
  const int32_t ny = static_cast<int32_t>((maxY - minY) * inverse) + 1;

  cellOf_.resize(static_cast<std::size_t>(n));
  cellStart_.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) + 1, 0);
  for (int32_t i = 0; i < n; ++i) {
    const Particle& p = discs[static_cast<std::size_t>(i)];
    const int32_t cx = std::min(nx - 1, static_cast<int32_t>((p.pos.x - minX) * inverse));
    const int32_t cy = std::min(ny - 1, static_cast<int32_t>((p.pos.y - minY) * inverse));
    const int32_t c = cy * nx + cx;
    cellOf_[static_cast<std::size_t>(i)] = c;
    ++cellStart_[static_cast<std::size_t>(c) + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellDiscs_.resize(static_cast<std::size_t>(n));
  // Fill from the end so that cellStart_ ends up pointing at each cell's first disc again.
  for (int32_t i = n - 1; i >= 0; --i) {
    const auto c = static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(i)]) + 1;
    cellDiscs_[static_cast<std::size_t>(--cellStart_[c])] = i;
  }
  // Now cellStart_[c + 1] is the first slot of cell c; shift once to index by c.
  cellStart_.erase(cellStart_.begin());
  cellStart_.push_back(n);

  for (int32_t i = 0; i < n; ++i) {
    Particle& a = discs[static_cast<std::size_t>(i)];
    const int32_t c = cellOf_[static_cast<std::size_t>(i)];
    const int32_t cx = c % nx;
    const int32_t cy = c / nx;
    overlaps_.clear();
    for (int32_t y = std::max(0, cy - 1); y <= std::min(ny - 1, cy + 1); ++y) {
      for (int32_t x = std::max(0, cx - 1); x <= std::min(nx - 1, cx + 1); ++x) {
        const auto neighbour = static_cast<std::size_t>(y * nx + x);
        for (int32_t k = cellStart_[neighbour]; k < cellStart_[neighbour + 1]; ++k) {
          const int32_t j = cellDiscs_[static_cast<std::size_t>(k)];
          double dx, dy;
          if (j > i && Overlap(a, discs[static_cast<std::size_t>(j)], dx, dy)) {
            overlaps_.push_back(j);
          }
        }
      }
    }
    std::sort(overlaps_.begin(), overlaps_.end());
    const std::vector<int32_t>& resolved = contacts.Row(i);
    for (const int32_t j : overlaps_) {
      if (std::binary_search(resolved.begin(), resolved.end(), j)) continue;
      Particle& b = discs[static_cast<std::size_t>(j)];
      double dx, dy;
      Overlap(a, b, dx, dy);
      if (a.isTracer) a.AddTrajectoryPoint(a.pos);
      Exchange(a, b, dx, dy);
    }
    contacts.AssignRow(i, overlaps_.data(), overlaps_.data() + overlaps_.size());
    Walls(a);
  }
  return true;
}
