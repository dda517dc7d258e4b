// The two copies of the discs and which of them is the master.
#include "model/DiscList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The bits of a double (std::bit_cast where every standard library has it).
uint64_t BitsOf(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

CellOrder& DiscList::Cells() {
  // A source's values go into the discs first, which then refill the slots.
  if (master_ == Master::kSource) Settle();
  if (master_ == Master::kItems) {
    const std::size_t n = items_.size();
    std::vector<DiscSlot>& slots = cells_.entries;
    // The previous order is kept where there is one: the discs have barely left it, so the
    // next binning moves few of them.
    if (slots.size() != n + CellOrder::kSpareSlots) {
      slots.assign(n + CellOrder::kSpareSlots, DiscSlot{0, 0, 0, 0, 0, 0});
      for (std::size_t k = 0; k < n; ++k) slots[k].disc = static_cast<int32_t>(k);
    }
    cells_.movePending = false;  // the centres come from the discs, moved
    cells_.isTracer.resize(n);
    cells_.radius.resize(n);
    ++cells_.generation;
    for (std::size_t k = 0; k < n; ++k) {
      DiscSlot& s = slots[k];
      const Particle& p = items_[static_cast<std::size_t>(s.disc)];
      s.x = p.pos.x;
      s.y = p.pos.y;
      s.vx = p.vel.x;
      s.vy = p.vel.y;
      if (s.disc == 0) cells_.firstSlot = static_cast<int32_t>(k);
      cells_.isTracer[static_cast<std::size_t>(s.disc)] = p.isTracer ? 1 : 0;
    }
    cells_.maxRadius = 0;
    cells_.uniformRadius = n > 0;
    cells_.commonRadius = n > 0 ? items_.front().radius : 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double r = items_[k].radius;
      cells_.radius[k] = r;
      // A NaN radius makes the largest one NaN, so that no pass trusts a reach it cannot bound.
      cells_.maxRadius = std::isnan(r) || std::isnan(cells_.maxRadius)
                             ? std::nan("")
                             : std::max(cells_.maxRadius, r);
      cells_.uniformRadius = cells_.uniformRadius && BitsOf(r) == BitsOf(cells_.commonRadius);
    }
  }
  master_ = Master::kCells;
  return cells_;
}

void CellOrder::ApplyMove() {
  if (!movePending) return;
  const double dt = pendingMove;
  const std::size_t n = entries.size() - kSpareSlots;
  for (std::size_t k = 0; k < n; ++k) {
    DiscSlot& s = entries[k];
    s.x = s.x + dt * s.vx;
    s.y = s.y + dt * s.vy;
  }
  movePending = false;
}

namespace {

// The centre of a slot with the cell order's pending move, if any, added.
Vector CentreOf(const CellOrder& cells, const DiscSlot& s) {
  if (!cells.movePending) return Vector{s.x, s.y};
  const double dt = cells.pendingMove;
  return Vector{s.x + dt * s.vx, s.y + dt * s.vy};
}

}  // namespace

// The slots keep a pending move: the discs get the moved centres, which the slots will hold
// once the grid has sorted them.
void DiscList::Settle() const {
  if (master_ == Master::kSource) {
    source_->WriteDiscs(items_);
    master_ = Master::kItems;
    return;
  }
  if (master_ != Master::kCells) return;
  const std::size_t n = items_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const DiscSlot& s = cells_.entries[k];
    Particle& p = items_[static_cast<std::size_t>(s.disc)];
    p.pos = CentreOf(cells_, s);
    p.vel = Vector{s.vx, s.vy};
  }
  master_ = Master::kBoth;
}

const Particle& DiscList::SettledFirst() const {
  Particle& p = items_.front();
  if (master_ == Master::kSource) source_->WriteFirst(p);
  if (master_ == Master::kCells) {
    const DiscSlot& s = cells_.entries[static_cast<std::size_t>(cells_.firstSlot)];
    p.pos = CentreOf(cells_, s);
    p.vel = Vector{s.vx, s.vy};
  }
  return p;
}
