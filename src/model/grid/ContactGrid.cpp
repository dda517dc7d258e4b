// The uniform grid that finds the discs in contact: the scan of neighbouring cells and the
// exact test of the pairs it proposes.
#include "model/grid/ContactGrid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/ContactFlags.h"
#include "model/Particle.h"
#include "model/Simd.h"
#include "model/StepWorkers.h"
#include "model/grid/GridSort.h"

bool ContactGrid::FindTouchingPairs(CellOrder& cells, const std::vector<uint64_t>& before,
                                    std::vector<uint64_t>& touching) {
  // Radii do not change during a run, so the grid of the previous pass is tried first.
  Bins bins = BinDiscs(cells, gridRadius_);
  if (!bins.finite || !(bins.maxRadius > 0) || !std::isfinite(bins.maxRadius)) return false;
  if (bins.maxRadius != gridRadius_) {
    gridRadius_ = bins.maxRadius;
    bins = BinDiscs(cells, gridRadius_);
  }
  stride_ = bins.stride;
  const double reach = gridRadius_ + gridRadius_;
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const int32_t parts = workers_ != nullptr ? workers_->Count() : 1;
  if (parts == 1) {
    touching.clear();
    touchingSlots_.clear();
    FindTouchingIn(cells, bins.stride, reach, 0, n, near_, touching, touchingSlots_);
  } else {
    // Each part scans the slots of its own stretch of rows and sorts what it found; the pairs
    // in contact are the same set however the slots are split, and the merge puts them into
    // one order.
    EnsureParts(parts);
    auto scan = [&](int32_t p) {
      Part& part = parts_[static_cast<std::size_t>(p)];
      part.touching.clear();
      part.where.clear();
      FindTouchingIn(cells, bins.stride, reach, PartBegin(n, p, parts), PartBegin(n, p + 1, parts),
                     part.near, part.touching, part.where);
      SortPairKeysByRowCarrying(part.touching, part.where, part.sortScratch, n);
      // Room for every pair in contact to be new: the list grows only with those.
      if (part.fresh.capacity() < part.touching.size())
        part.fresh.reserve(2 * part.touching.size());
      part.fresh.clear();
      AppendNewPairs(before, part.touching, part.where, part.fresh);
      ListBand(part, PartBegin(n, p, parts), PartBegin(n, p + 1, parts));
    };
    workers_->Run(scan);
    PrepareMerge(n, before, touching);
    return true;
  }
  // A gas of 10^5 discs has one pair in contact for every six or seven discs, so a row seldom
  // holds two (at 10^5 discs on one core the sort's share of a step 8.9 % -> 6.7 %).
  SortPairKeysByRowCarrying(touching, touchingSlots_, sortScratch_, n);
  return true;
}

void ContactGrid::ListBand(Part& part, std::size_t begin, std::size_t end) {
  if (part.band.capacity() < part.fresh.size()) part.band.reserve(2 * part.fresh.size());
  part.band.clear();
  for (const uint64_t pair : part.fresh) {
    const std::size_t first = pair >> 32;           // in [begin, end)
    const std::size_t second = pair & 0xffffffffu;  // after first
    if (first < begin + kBandSlots || second + kBandSlots >= end) part.band.push_back(pair);
  }
}

bool ContactGrid::NearBoundary(std::size_t slot, std::size_t n, int32_t parts) {
  auto q = static_cast<int32_t>(slot * static_cast<std::size_t>(parts) / n);
  while (q > 0 && slot < PartBegin(n, q, parts)) --q;
  while (q + 1 < parts && slot >= PartBegin(n, q + 1, parts)) ++q;
  return (q > 0 && slot < PartBegin(n, q, parts) + kBandSlots) ||
         (q + 1 < parts && slot + kBandSlots >= PartBegin(n, q + 1, parts));
}

// The parts' sorted lists merged into one: part p writes the pairs with keys from the p-th
// share of the keys on, after the pairs of the shares before. Any rising shares give the same
// list. A pair's lower index is far more often small than large, so equal shares of the
// indices would give the first parts most of the pairs; the shares are cut at the p-th
// fractions of the previous pass's list instead, which the pairs in contact now hardly differ
// from. The slots beside them are not merged: the exchanges use each part's own new contacts.
void ContactGrid::PrepareMerge(std::size_t n, const std::vector<uint64_t>& before,
                               std::vector<uint64_t>& touching) {
  std::size_t total = 0;
  for (const Part& part : parts_) total += part.touching.size();
  GrowTo(touching, total);
  merge_ = PendingMerge{n, &before, &touching};
}

uint64_t ContactGrid::ShareKey(int32_t p) const {
  const auto parts = static_cast<int32_t>(parts_.size());
  const std::vector<uint64_t>& before = *merge_.before;
  if (p == 0) return 0;
  if (before.size() >= parts_.size()) {
    return before[before.size() * static_cast<std::size_t>(p) / parts_.size()];
  }
  return ContactFlags::Key(static_cast<int32_t>(PartBegin(merge_.n, p, parts)), 0);
}

namespace {

// Merges the rising runs [a, aEnd) and [b, bEnd), whose keys are all different, into `out` and
// returns the end of what it wrote. Each pick is a comparison whose outcome advances one run
// or the other, with no branch to guess and the two fronts kept in registers.
uint64_t* MergeTwo(const uint64_t* a, const uint64_t* aEnd, const uint64_t* b, const uint64_t* bEnd,
                   uint64_t* out) {
  while (a != aEnd && b != bEnd) {
    const uint64_t x = *a;
    const uint64_t y = *b;
    const bool fromB = y < x;
    *out = fromB ? y : x;
    ++out;
    a += static_cast<std::ptrdiff_t>(!fromB);
    b += static_cast<std::ptrdiff_t>(fromB);
  }
  out = std::copy(a, aEnd, out);
  return std::copy(b, bEnd, out);
}

}  // namespace

void ContactGrid::MergePart(int32_t p) {
  const auto parts = static_cast<int32_t>(parts_.size());
  std::vector<uint64_t>& touching = *merge_.touching;
  Part& mine = parts_[static_cast<std::size_t>(p)];
  const uint64_t low = ShareKey(p);
  const uint64_t high = p + 1 < parts ? ShareKey(p + 1) : ~uint64_t{0};
  // Each part's list holds a run of the share's keys; the runs are merged two by two, level by
  // level, through the part's own scratch, the last two straight into `touching`. (One pick
  // among all the runs' fronts at every key, kept in memory, took some 17 ns a key at two
  // parts: its time sat on the stores and loads of the fronts.)
  std::vector<MergeRun>& runs = mine.mergeRuns;
  runs.clear();
  std::size_t at = 0;
  std::size_t share = 0;
  for (int32_t q = 0; q < parts; ++q) {
    const std::vector<uint64_t>& keys = parts_[static_cast<std::size_t>(q)].touching;
    const uint64_t* const first = std::lower_bound(keys.data(), keys.data() + keys.size(), low);
    const uint64_t* const end = std::lower_bound(first, keys.data() + keys.size(), high);
    at += static_cast<std::size_t>(first - keys.data());
    share += static_cast<std::size_t>(end - first);
    if (first != end) runs.push_back(MergeRun{first, end});
  }
  uint64_t* const out = touching.data() + at;
  if (runs.empty()) return;
  if (runs.size() == 1) {
    std::copy(runs[0].begin, runs[0].end, out);
    return;
  }
  // Two halves of the scratch take the levels in turn; a run left without a partner is copied
  // into the level's half, since the next level writes over the half it came from.
  GrowTo(mine.mergeScratch, 2 * share);
  uint64_t* halves[2] = {mine.mergeScratch.data(), mine.mergeScratch.data() + share};
  int level = 0;
  while (runs.size() > 2) {
    uint64_t* to = halves[level & 1];
    std::size_t kept = 0;
    for (std::size_t r = 0; r < runs.size(); r += 2) {
      uint64_t* const from = to;
      if (r + 1 < runs.size()) {
        to = MergeTwo(runs[r].begin, runs[r].end, runs[r + 1].begin, runs[r + 1].end, to);
      } else {
        to = std::copy(runs[r].begin, runs[r].end, to);
      }
      runs[kept] = MergeRun{from, to};
      ++kept;
    }
    runs.resize(kept);
    ++level;
  }
  MergeTwo(runs[0].begin, runs[0].end, runs[1].begin, runs[1].end, out);
}

// The slots are scanned a few hundred at a time, and each stretch's proposed pairs get their
// exact test at once, while its slots and the row of cells above them are still in the core's
// nearest caches: tested after the whole scan, a large gas's slots came back from the
// last-level cache for every pair. The pairs come out in the same order either way.
void ContactGrid::FindTouchingIn(const CellOrder& cells, int32_t stride, double reach,
                                 std::size_t first, std::size_t end,
                                 std::vector<uint64_t>& nearPairs, std::vector<uint64_t>& touching,
                                 std::vector<uint64_t>& where) const {
  for (std::size_t begin = first; begin < end; begin += kScanStretchSlots) {
    const std::size_t stretchEnd = std::min(end, begin + kScanStretchSlots);
    const std::size_t near =
        ProposeNear(cells.entries, stride, reach, begin, stretchEnd, nearPairs);
    KeepTouching(cells, nearPairs, near, touching, where);
  }
}

// The bounding-box test of the scan can only err towards keeping a pair; the exact test settles
// it, on the slots' copies of the discs' values. Which of the two is the lower index does not
// matter to the test, whose differences only change sign and whose sum of radii does not change
// at all, only to the key. Every pair is written and kept by advancing the count by the test's
// outcome. The test's last comparison, which about one pair in five fails, is that outcome
// itself and no branch to guess; the per-axis ones before it are branches, which the scan's
// pairs nearly always pass. (A form of the test with no branch at all, kept beside it for the
// grid alone, was no faster: 2.18 against 2.15 ms a step at 100 000 discs on one thread, 1.57
// against 1.53 on two, load 11 on 15 cores.)
void ContactGrid::KeepTouching(const CellOrder& cells, const std::vector<uint64_t>& nearPairs,
                               std::size_t near, std::vector<uint64_t>& touching,
                               std::vector<uint64_t>& where) {
  std::size_t overlapping = touching.size();
  GrowTo(touching, overlapping + near);
  GrowTo(where, overlapping + near);
  const DiscSlot* const slots = cells.entries.data();
  const auto keep = [&](auto sumOfRadii) {
    for (std::size_t q = 0; q < near; ++q) {
      const DiscSlot& a = slots[static_cast<std::size_t>(nearPairs[q] >> 32)];
      const DiscSlot& b = slots[static_cast<std::size_t>(nearPairs[q] & 0xffffffffu)];
      // Which disc of the pair has the lower index is a coin toss, so the key is chosen by a
      // mask, not a branch (written with std::min and std::max, it compiled to a branch).
      const uint64_t forward = ContactFlags::Key(a.disc, b.disc);
      const uint64_t backward = ContactFlags::Key(b.disc, a.disc);
      const uint64_t swap = uint64_t{0} - static_cast<uint64_t>(b.disc < a.disc);
      touching[overlapping] = forward ^ ((forward ^ backward) & swap);
      where[overlapping] = nearPairs[q];
      overlapping +=
          static_cast<std::size_t>(Touching(b.x - a.x, b.y - a.y, sumOfRadii(a.disc, b.disc)));
    }
  };
  if (cells.uniformRadius) {
    // The same sum of the same two radii as for any pair of the run.
    const double s = cells.commonRadius + cells.commonRadius;
    keep([s](int32_t, int32_t) { return s; });
  } else {
    const double* const radius = cells.radius.data();
    keep([radius](int32_t i, int32_t j) {
      return radius[static_cast<std::size_t>(i)] + radius[static_cast<std::size_t>(j)];
    });
  }
  touching.resize(overlapping);
  where.resize(overlapping);
}

// Puts at the front of `nearPairs` the slot pairs (k << 32 | l), k in [first, end), whose
// centres lie within `reach` of each other on both axes, each pair once, and returns their
// count; `nearPairs` only ever grows.
std::size_t ContactGrid::ProposeNear(const std::vector<DiscSlot>& slotList, int32_t stride,
                                     double reach, std::size_t first, std::size_t end,
                                     std::vector<uint64_t>& nearPairs) const {
  const int32_t* const start = cellStart_.data();
  const DiscSlot* const slots = slotList.data();
  const auto n = static_cast<int32_t>(end);
  std::size_t found = 0;
  std::size_t room = nearPairs.size();
  uint64_t* out = nearPairs.data();
  const auto grow = [&] {
    nearPairs.resize(2 * found + 64);
    room = nearPairs.size();
    out = nearPairs.data();
  };
#if FREEPATH_SSE2
  const __m128d reaches = _mm_set1_pd(reach);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
#endif
  for (auto k = static_cast<int32_t>(first); k < n; ++k) {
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
