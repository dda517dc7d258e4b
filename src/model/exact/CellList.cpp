// Sizing the cells and moving discs between their lists.
#include "model/exact/CellList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

CellList::CellList(double contactDistance, int32_t discCount) {
  assert(contactDistance > 0 && discCount >= 1);
  const double fit = std::floor(2 / contactDistance);
  const double cap = std::ceil(std::sqrt(static_cast<double>(discCount)));
  side_ = static_cast<int32_t>(std::max(1.0, std::min(fit, cap)));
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
  column_.assign(n, -1);
  row_.assign(n, -1);
}

int32_t CellList::CellOf(double u) const {
  const double c = std::floor((u + 1) / width_);
  if (!(c >= 0)) return 0;  // NaN lands in the first cell rather than out of the array
  return c >= side_ ? side_ - 1 : static_cast<int32_t>(c);
}

void CellList::Insert(int32_t disc, int32_t column, int32_t row) {
  const auto d = static_cast<std::size_t>(disc);
  assert(column_[d] < 0 && column >= 0 && column < side_ && row >= 0 && row < side_);
  const std::size_t cell = Index(column, row);
  column_[d] = column;
  row_[d] = row;
  prev_[d] = -1;
  next_[d] = head_[cell];
  if (head_[cell] >= 0) prev_[static_cast<std::size_t>(head_[cell])] = disc;
  head_[cell] = disc;
}

void CellList::Remove(int32_t disc) {
  const auto d = static_cast<std::size_t>(disc);
  assert(column_[d] >= 0);
  if (prev_[d] >= 0) {
    next_[static_cast<std::size_t>(prev_[d])] = next_[d];
  } else {
    head_[Index(column_[d], row_[d])] = next_[d];
  }
  if (next_[d] >= 0) prev_[static_cast<std::size_t>(next_[d])] = prev_[d];
  next_[d] = prev_[d] = column_[d] = row_[d] = -1;
}
