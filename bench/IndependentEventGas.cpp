// The peer's event loop. Written from the description of an event-driven gas only (not from
// the model's code) in about 10 minutes, its tuning chosen as it was written and not measured:
// the heap as a plain vector, one wall event per disc (the sooner axis), a crossing predicts
// with the three cells it brings near only, and the heap is cleared of stale events when it
// holds 16 per disc.
#include "IndependentEventGas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Advances the gas from event to event: the constructor bins the discs and fills the heap with
// predictions, then AdvanceTo pops the soonest event, moves just the discs it involves, changes
// their velocity or cell and predicts anew. A disc's stored position holds at its own since_, so
// each prediction first carries it on to now_. An event keeps its discs' counts from when it was
// predicted; a collision or bounce raises count_, which voids the disc's older events without a
// search of the heap.
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

IndependentEventGas::IndependentEventGas(const std::vector<PeerDisc>& discs, double radius)
    : discs_(discs), radius_(radius) {
  const auto n = static_cast<int32_t>(discs.size());
  // Cells at least a diameter wide, about one disc per cell.
  side_ = std::max(1, std::min(static_cast<int32_t>(1 / radius),
                               static_cast<int32_t>(std::ceil(std::sqrt(double(n))))));
  while (side_ > 1 && 2.0 / side_ < 2 * radius) --side_;
  // For 100 discs of radius 0.035, side_ is min(28, 10) = 10 and the width 0.2, above the diameter
  // of 0.07, so discs in contact are at most one cell apart.
  width_ = 2.0 / side_;
  since_.assign(discs.size(), 0);
  count_.assign(discs.size(), 0);
  cellOf_.assign(discs.size(), -1);
  next_.assign(discs.size(), -1);
  prev_.assign(discs.size(), -1);
  head_.assign(static_cast<std::size_t>(side_) * side_, -1);
  heap_.reserve(16 * discs.size() + 1024);
  for (int32_t i = 0; i < n; ++i) {
    const PeerDisc& d = discs_[i];
    const int32_t cx = std::clamp(static_cast<int32_t>((d.x + 1) / width_), 0, side_ - 1);
    const int32_t cy = std::clamp(static_cast<int32_t>((d.y + 1) / width_), 0, side_ - 1);
    Link(i, cy * side_ + cx);
  }
  // Runs after all discs are linked, since it walks the neighbours' lists. A pair may enter the
  // heap from both sides; handling the first copy raises both counts and makes the second stale.
  for (int32_t i = 0; i < n; ++i) PredictAll(i, -1);
}

void IndependentEventGas::Link(int32_t i, int32_t cell) {
  cellOf_[i] = cell;
  prev_[i] = -1;
  next_[i] = head_[cell];
  if (head_[cell] >= 0) prev_[head_[cell]] = i;
  head_[cell] = i;
}

// Finds the list head through cellOf_, so it must run before Link overwrites the cell.
void IndependentEventGas::Unlink(int32_t i) {
  if (prev_[i] >= 0) {
    next_[prev_[i]] = next_[i];
  } else {
    head_[cellOf_[i]] = next_[i];
  }
  if (next_[i] >= 0) prev_[next_[i]] = prev_[i];
}

// Must come before a change of velocity: the time since since_ was flown at the old one.
void IndependentEventGas::Move(int32_t i) {
  PeerDisc& d = discs_[i];
  const double dt = now_ - since_[i];
  d.x += d.vx * dt;
  d.y += d.vy * dt;
  since_[i] = now_;
}

void IndependentEventGas::PredictPair(int32_t i, int32_t j) {
  const PeerDisc& p = discs_[i];
  const PeerDisc& q = discs_[j];
  const double dx = (q.x + q.vx * (now_ - since_[j])) - (p.x + p.vx * (now_ - since_[i]));
  const double dy = (q.y + q.vy * (now_ - since_[j])) - (p.y + p.vy * (now_ - since_[i]));
  const double dvx = q.vx - p.vx;
  const double dvy = q.vy - p.vy;
  const double b = dx * dvx + dy * dvy;
  // b has the sign of the distance's rate of change: at 0 or above the discs are not approaching.
  if (b >= 0) return;
  const double vv = dvx * dvx + dvy * dvy;
  const double c = dx * dx + dy * dy - 4 * radius_ * radius_;
  const double disc = b * b - vv * c;
  if (disc < 0) return;
  // The earlier root, written so that two positive terms are added. With dx = 1, dvx = -1 and
  // radius 0.1: c = 0.96, disc = 0.04, wait 0.96 / 1.2 = 0.8, when the centres are 0.2 apart. A
  // slight overlap from rounding makes c negative; the max then gives now_, not a time in the
  // past.
  const double t = now_ + std::max(0.0, c / (-b + std::sqrt(disc)));
  heap_.push_back(Event{t, i, j, count_[i], count_[j], kPair});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// The later axis can be left out because the bounce on the sooner one predicts again. A disc at
// rest gets no wall event.
void IndependentEventGas::PredictWall(int32_t i) {
  const PeerDisc& d = discs_[i];
  const double x = d.x + d.vx * (now_ - since_[i]);
  const double y = d.y + d.vy * (now_ - since_[i]);
  const double reach = 1 - radius_;
  const double tx = d.vx > 0 ? (reach - x) / d.vx : d.vx < 0 ? (-reach - x) / d.vx : kInf;
  const double ty = d.vy > 0 ? (reach - y) / d.vy : d.vy < 0 ? (-reach - y) / d.vy : kInf;
  if (tx < kInf || ty < kInf) {
    const int32_t wall = tx <= ty ? (d.vx > 0 ? 1 : 0) : (d.vy > 0 ? 3 : 2);
    heap_.push_back(Event{now_ + std::max(0.0, std::min(tx, ty)), i, wall, count_[i], 0, kWall});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
}

void IndependentEventGas::PredictCell(int32_t i) {
  const PeerDisc& d = discs_[i];
  const double x = d.x + d.vx * (now_ - since_[i]);
  const double y = d.y + d.vy * (now_ - since_[i]);
  // The cell comes from cellOf_, not from the position: just after a crossing the centre lies on
  // the border, where rounding could place it on either side.
  const int32_t cx = cellOf_[i] % side_;
  const int32_t cy = cellOf_[i] / side_;
  double cxT = kInf;
  double cyT = kInf;
  if (d.vx > 0 && cx < side_ - 1) cxT = (-1 + (cx + 1) * width_ - x) / d.vx;
  if (d.vx < 0 && cx > 0) cxT = (-1 + cx * width_ - x) / d.vx;
  if (d.vy > 0 && cy < side_ - 1) cyT = (-1 + (cy + 1) * width_ - y) / d.vy;
  if (d.vy < 0 && cy > 0) cyT = (-1 + cy * width_ - y) / d.vy;
  if (cxT < kInf || cyT < kInf) {
    const int32_t dir = cxT <= cyT ? (d.vx > 0 ? 1 : 0) : (d.vy > 0 ? 3 : 2);
    heap_.push_back(Event{now_ + std::max(0.0, std::min(cxT, cyT)), i, dir, count_[i], 0, kCross});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
}

// `skip` is the partner just collided with, now moving away; -1 skips nobody.
void IndependentEventGas::PredictAll(int32_t i, int32_t skip) {
  const int32_t cx = cellOf_[i] % side_;
  const int32_t cy = cellOf_[i] / side_;
  for (int32_t y = std::max(0, cy - 1); y <= std::min(side_ - 1, cy + 1); ++y) {
    for (int32_t x = std::max(0, cx - 1); x <= std::min(side_ - 1, cx + 1); ++x) {
      for (int32_t j = head_[y * side_ + x]; j >= 0; j = next_[j]) {
        if (j != i && j != skip) PredictPair(i, j);
      }
    }
  }
  PredictWall(i);
  PredictCell(i);
}

// The row or column of cells beyond the new cell in `direction`, which the disc now reaches.
void IndependentEventGas::PredictCellsBeyond(int32_t i, int32_t direction) {
  const int32_t cx = cellOf_[i] % side_;
  const int32_t cy = cellOf_[i] / side_;
  // -2 marks the axis left free for k. It cannot be -1, which cx - 1 or cy - 1 reaches at the
  // grid's edge and the range check below drops.
  const int32_t fx = direction == 0 ? cx - 1 : direction == 1 ? cx + 1 : -2;
  const int32_t fy = direction == 2 ? cy - 1 : direction == 3 ? cy + 1 : -2;
  for (int32_t k = -1; k <= 1; ++k) {
    const int32_t x = fx != -2 ? fx : cx + k;
    const int32_t y = fy != -2 ? fy : cy + k;
    if (x < 0 || x >= side_ || y < 0 || y >= side_) continue;
    for (int32_t j = head_[y * side_ + x]; j >= 0; j = next_[j]) PredictPair(i, j);
  }
}

void IndependentEventGas::Note(double t, int32_t a, int32_t b) {
  if (log != nullptr && log->size() < logLimit) log->push_back(PeerCollision{t, a, b});
}

void IndependentEventGas::Purge() {
  heap_.erase(std::remove_if(heap_.begin(), heap_.end(),
                             [this](const Event& e) {
                               // Only a pair's b is a disc index; for the other types it is a wall
                               // or direction and must not index count_.
                               return e.countA != count_[e.a] ||
                                      (e.type == kPair && e.countB != count_[e.b]);
                             }),
              heap_.end());
  // Removing entries breaks the heap order, so it is rebuilt.
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void IndependentEventGas::AdvanceTo(double t) {
  while (!heap_.empty() && heap_.front().t <= t) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const Event e = heap_.back();
    heap_.pop_back();
    if (e.countA != count_[e.a] || (e.type == kPair && e.countB != count_[e.b])) continue;
    now_ = e.t;
    const int32_t a = e.a;
    if (e.type == kPair) {
      const int32_t b = e.b;
      Move(a);
      Move(b);
      PeerDisc& p = discs_[a];
      PeerDisc& q = discs_[b];
      // Both discs are at now_ and one diameter apart, so dividing by 2 * radius_ gives the unit
      // normal without a square root.
      const double nx = (q.x - p.x) / (2 * radius_);
      const double ny = (q.y - p.y) / (2 * radius_);
      // Equal masses swap their normal velocities: with nx = 1, p.vx = 1 and q.vx = 0, push is -1,
      // leaving p.vx = 0 and q.vx = 1.
      const double push = (q.vx - p.vx) * nx + (q.vy - p.vy) * ny;
      p.vx += push * nx;
      p.vy += push * ny;
      q.vx -= push * nx;
      q.vy -= push * ny;
      // Both counts rise before either PredictAll, or the new events would carry old counts and be
      // dropped as stale.
      ++count_[a];
      ++count_[b];
      ++collisions_;
      Note(now_, std::min(a, b), std::max(a, b));
      PredictAll(a, b);
      PredictAll(b, a);
    } else if (e.type == kWall) {
      Move(a);
      PeerDisc& p = discs_[a];
      if (e.b < 2) {
        p.vx = -p.vx;
      } else {
        p.vy = -p.vy;
      }
      ++count_[a];
      ++bounces_;
      Note(now_, a, -1 - e.b);
      PredictAll(a, -1);
    } else {
      Move(a);
      const int32_t step = e.b == 0 ? -1 : e.b == 1 ? 1 : e.b == 2 ? -side_ : side_;
      const int32_t cell = cellOf_[a] + step;
      Unlink(a);
      Link(a, cell);
      ++crossings_;
      PredictCellsBeyond(a, e.b);
      // The disc's other predictions stand (its velocity is unchanged), its wall event too;
      // only the next crossing is new.
      PredictCell(a);
    }
    if (heap_.size() > 16 * discs_.size() + 1024) Purge();
  }
  // Events after t stay in the heap and remain valid, since bringing the discs to t changes no
  // velocity.
  now_ = t;
  for (int32_t i = 0; i < static_cast<int32_t>(discs_.size()); ++i) Move(i);
}
