// Sizing the cells and moving discs between their lists.
#include "model/exact/CellList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Of a crossing's cost to a pair prediction's, in the width rule below (dimensionless).
constexpr double kCostRatio = 0.015;

}  // namespace

CellList::CellList(double contactDistance, int32_t discCount) {
  assert(contactDistance > 0 && discCount >= 1);
  const double fit = std::floor(2 / contactDistance);
  const double cap = 2 * std::ceil(std::sqrt(static_cast<double>(discCount)));
  // The width that costs least: a disc crosses cells at a rate of its speed over the width,
  // and each of its collisions asks the discs of 3 x 3 cells, n w^2 of them per cell at a
  // density n of centres. Crossings over w plus collisions (at n 4r speed) times 9 n w^2 is
  // least at w^3 = K / (n^2 r), with K the ratio of the two costs; K = 0.015 was measured best
  // (0.0075 and 0.03 within some 5 %) at N = 100, r = 0.035 and at N = 10 000, r = 0.003 and
  // 0.00035, once most crossings had left the queue for the gas's calendar.
  const double density = discCount / 4.0;
  const double best = std::cbrt(kCostRatio / (density * density * 0.5 * contactDistance));
  side_ = static_cast<int32_t>(std::max(1.0, std::min({fit, cap, std::nearbyint(2 / best)})));
  width_ = 2.0 / side_;
  // Rounding of 2 / side may leave the width a hair under the contact distance; one cell less
  // then keeps the invariant.
  if (width_ < contactDistance && side_ > 1) {
    --side_;
    width_ = 2.0 / side_;
  }
  head_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), -1);
  const auto n = static_cast<std::size_t>(discCount);
  next_.assign(n, -1);
  prev_.assign(n, -1);
  places_.assign(n, Place{});
}

int32_t CellList::CellOf(double u) const {
  const double c = std::floor((u + 1) / width_);
  if (!(c >= 0)) return 0;  // NaN lands in the first cell rather than out of the array
  return c >= side_ ? side_ - 1 : static_cast<int32_t>(c);
}

void CellList::Insert(int32_t disc, int32_t column, int32_t row) {
  const auto d = static_cast<std::size_t>(disc);
  assert(places_[d].column < 0 && column >= 0 && column < side_ && row >= 0 && row < side_);
  const std::size_t cell = Index(column, row);
  places_[d] = Place{column, row};
  prev_[d] = -1;
  next_[d] = head_[cell];
  if (head_[cell] >= 0) prev_[static_cast<std::size_t>(head_[cell])] = disc;
  head_[cell] = disc;
}

void CellList::Remove(int32_t disc) {
  const auto d = static_cast<std::size_t>(disc);
  assert(places_[d].column >= 0);
  if (prev_[d] >= 0) {
    next_[static_cast<std::size_t>(prev_[d])] = next_[d];
  } else {
    head_[Index(places_[d].column, places_[d].row)] = next_[d];
  }
  if (next_[d] >= 0) prev_[static_cast<std::size_t>(next_[d])] = prev_[d];
  next_[d] = prev_[d] = -1;
  places_[d] = Place{};
}
