// The uniform grid that finds the discs in contact: the scan of neighbouring cells and the
// exact test of the pairs it proposes.
#include "model/ContactGrid.h"

#include <algorithm>
#include <cmath>

#include "model/ContactFlags.h"
#include "model/GridSort.h"
#include "model/Simd.h"

bool ContactGrid::FindTouchingPairs(CellOrder& cells, std::vector<uint64_t>& touching) {
  // Radii do not change during a run, so the grid of the previous pass is tried first.
  Bins bins = BinDiscs(cells, gridRadius_);
  if (!bins.finite || !(bins.maxRadius > 0) || !std::isfinite(bins.maxRadius)) return false;
  if (bins.maxRadius != gridRadius_) {
    gridRadius_ = bins.maxRadius;
    bins = BinDiscs(cells, gridRadius_);
  }
  stride_ = bins.stride;
  const std::size_t near = ProposeNear(cells.entries, bins.stride, gridRadius_ + gridRadius_);
  KeepTouching(cells.entries, near, touching);
  return true;
}

// The bounding-box test of the scan can only err towards keeping a pair; the exact test settles
// it, on the slots' copies of the discs' values. Which of the two is the lower index does not
// matter to the test, whose differences only change sign and whose sum of radii does not change
// at all, only to the key. Every pair is written and kept by advancing the count by the test's
// outcome, which no branch has to guess.
void ContactGrid::KeepTouching(const std::vector<DiscSlot>& slots, std::size_t near,
                               std::vector<uint64_t>& touching) {
  // Doubling: `touching` changes places with the contact flags' storage at every pass, and both
  // must stop growing once they hold the most pairs in contact of the run.
  if (touching.capacity() < near) touching.reserve(2 * near);
  if (touching.size() < near) touching.resize(near);
  if (touchingSlots_.capacity() < near) touchingSlots_.reserve(2 * near);
  if (touchingSlots_.size() < near) touchingSlots_.resize(near);
  std::size_t overlapping = 0;
  for (std::size_t q = 0; q < near; ++q) {
    const DiscSlot& a = slots[static_cast<std::size_t>(near_[q] >> 32)];
    const DiscSlot& b = slots[static_cast<std::size_t>(near_[q] & 0xffffffffu)];
    touching[overlapping] = ContactFlags::Key(std::min(a.disc, b.disc), std::max(a.disc, b.disc));
    touchingSlots_[overlapping] = near_[q];
    overlapping += static_cast<std::size_t>(Touching(b.x - a.x, b.y - a.y, a.radius + b.radius));
  }
  touching.resize(overlapping);
  touchingSlots_.resize(overlapping);
  SortPairKeysCarrying(touching, touchingSlots_, sortScratch_,
                       slots.size() - CellOrder::kSpareSlots);
}

// Puts at the front of near_ the slot pairs (k << 32 | l) whose centres lie within `reach` of
// each other on both axes, each pair once, and returns their count; near_ only ever grows.
std::size_t ContactGrid::ProposeNear(const std::vector<DiscSlot>& slotList, int32_t stride,
                                     double reach) {
  const int32_t* const start = cellStart_.data();
  const DiscSlot* const slots = slotList.data();
  const auto n = static_cast<int32_t>(slotList.size() - CellOrder::kSpareSlots);
  std::size_t found = 0;
  std::size_t room = near_.size();
  uint64_t* out = near_.data();
  const auto grow = [&] {
    near_.resize(2 * found + 64);
    room = near_.size();
    out = near_.data();
  };
#if FREEPATH_SSE2
  const __m128d reaches = _mm_set1_pd(reach);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
#endif
  for (int32_t k = 0; k < n; ++k) {
    // Each pair of neighbouring cells once: the slots after k up to the end of the cell to the
    // right, then the three cells of the row above, which are one run of slots too (left of
    // the first column lies the empty last column of the row below).
    const int32_t c = slots[k].cell;
    const int32_t sameEnd = start[c + 2];
    const int32_t aboveBegin = start[c + stride - 1];
    const int32_t aboveEnd = start[c + stride + 2];
#if FREEPATH_SSE2
    // Both axes in one go, with the same subtraction, magnitude and comparison per axis.
    const __m128d centre = _mm_loadu_pd(&slots[k].x);
    const auto near = [&](int32_t l) {
      const __m128d gap = _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(&slots[l].x), centre), magnitude);
      return _mm_movemask_pd(_mm_cmple_pd(gap, reaches)) == 3;
    };
#else
    const double xk = slots[k].x;
    const double yk = slots[k].y;
    const auto near = [&](int32_t l) {
      return (std::fabs(slots[l].x - xk) <= reach) & (std::fabs(slots[l].y - yk) <= reach);
    };
#endif
    // Room for the three tests always made; the loops below make their own.
    if (found + 3 > room) grow();
    // Every test writes its pair and keeps it by advancing the count by its outcome: no branch
    // to guess per test. Runs are seldom longer than one slot in the cells to the right and
    // two in the row above, and a loop that ends after a varying count costs a mispredicted
    // branch at nearly every disc, so the first tests of each run are always made and masked
    // (they may read the spare slots).
    const uint64_t high = static_cast<uint64_t>(k) << 32;
    const auto test = [&](int32_t l, bool inRun) {
      out[found] = high | static_cast<uint32_t>(l);
      found += static_cast<std::size_t>(inRun & near(l));
    };
    test(k + 1, k + 1 < sameEnd);
    for (int32_t l = k + 2; l < sameEnd; ++l) {
      if (found + 3 > room) grow();
      test(l, true);
    }
    test(aboveBegin, aboveBegin < aboveEnd);
    test(aboveBegin + 1, aboveBegin + 1 < aboveEnd);
    for (int32_t l = aboveBegin + 2; l < aboveEnd; ++l) {
      if (found + 1 > room) grow();
      test(l, true);
    }
  }
  return found;
}
