// The grid's cells: their size, the cell of each centre, and the counting sort of the slots.
#include <algorithm>
#include <cmath>

#include "model/Simd.h"
#include "model/StepWorkers.h"
#include "model/grid/ContactGrid.h"
#include "model/grid/GridSort.h"

namespace {

// Least cell side over the largest contact distance: keeps rounding in the cell index from
// ever putting two discs within reach of each other into cells two apart.
constexpr double kCellMargin = 1.01;
// Discs per cell aimed at where the contact distance allows cells that large. With fewer the
// runs of neighbouring slots are mostly empty, which the scan's loops guess right.
constexpr double kDiscsPerCell = 0.2;
// From this many discs on the cell counts (4 bytes a cell, five cells a disc: 1 MB here) no
// longer stay in the core's cache, and clearing and summing them costs more than the longer
// runs of neighbouring slots that larger cells give the scan: there the cells hold more discs
// (measured on one core at 100 000 discs, r = 0.001: some 4% off the step; at 1000 to 10 000
// discs the same density was 1 to 4% slower).
constexpr std::size_t kLargeGasDiscs = 50000;
constexpr double kLargeGasDiscsPerCell = 0.3;
// Bounds the grid's memory for tiny discs.
constexpr int32_t kMaxCellsPerAxis = 2048;
// The grid covers the box; discs beyond it fall into its edge cells.
constexpr double kBoxLow = -1;
constexpr double kBoxSide = 2;

}  // namespace

// A grid for discs of radius at most maxRadius. It has one empty column on the right and one
// empty row on top, so that every cell has the neighbours that the scan reads.
int32_t ContactGrid::StrideFor(std::size_t n, double maxRadius) {
  const double reach = maxRadius + maxRadius;
  const double perCell = n >= kLargeGasDiscs ? kLargeGasDiscsPerCell : kDiscsPerCell;
  const double side =
      std::max(reach * kCellMargin, kBoxSide * std::sqrt(perCell / static_cast<double>(n)));
  const auto perAxis = static_cast<int32_t>(
      std::clamp(std::floor(kBoxSide / side), 1.0, static_cast<double>(kMaxCellsPerAxis)));
  return perAxis + 1;
}

namespace {

// The cell of a centre in a grid of `stride`. Clamping to the edge cells keeps the map monotone
// and never separates two discs within reach by more than one cell; max(0, f) also takes a NaN
// to 0. Also sums x - x over the centres it maps, which stays 0 while every centre is finite
// and turns NaN otherwise.
class CellMap {
 public:
  explicit CellMap(int32_t stride)
      : stride_(stride), scale_((stride - 1) / kBoxSide), last_(stride - 2) {}
#if FREEPATH_SSE2
  // Both axes of a centre at once, with the same operations as one axis at a time.
  int32_t Of(__m128d v) {
    const __m128d zero = _mm_setzero_pd();
    probe_ = _mm_add_pd(probe_, _mm_sub_pd(v, v));
    const __m128d f = _mm_min_pd(
        _mm_max_pd(_mm_mul_pd(_mm_sub_pd(v, _mm_set1_pd(kBoxLow)), _mm_set1_pd(scale_)), zero),
        _mm_set1_pd(last_));
    const __m128i xy = _mm_cvttpd_epi32(f);
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(xy, 1)) * stride_ + _mm_cvtsi128_si32(xy);
  }
  int32_t Of(const DiscSlot& s) {
    return Of(_mm_loadu_pd(&s.x));
  }
  // The centre of s moved by dt of its velocity: the same sums, lane by lane, as
  // s.x + dt * s.vx and s.y + dt * s.vy.
  int32_t OfMoved(const DiscSlot& s, __m128d dt) {
    return Of(_mm_add_pd(_mm_loadu_pd(&s.x), _mm_mul_pd(dt, _mm_loadu_pd(&s.vx))));
  }
  static __m128d Step(double dt) {
    return _mm_set1_pd(dt);
  }
  bool AllFinite() const {
    return _mm_movemask_pd(_mm_cmpeq_pd(probe_, _mm_setzero_pd())) == 3;
  }
#else
  int32_t Of(double x, double y) {
    probe_ += (x - x) + (y - y);
    return Axis(y) * stride_ + Axis(x);
  }
  int32_t Of(const DiscSlot& s) {
    return Of(s.x, s.y);
  }
  int32_t OfMoved(const DiscSlot& s, double dt) {
    return Of(s.x + dt * s.vx, s.y + dt * s.vy);
  }
  static double Step(double dt) {
    return dt;
  }
  bool AllFinite() const {
    return probe_ == 0;
  }
#endif

 private:
#if !FREEPATH_SSE2
  int32_t Axis(double v) const {
    const double f = std::max(0.0, (v - kBoxLow) * scale_);
    return static_cast<int32_t>(std::min(f, last_));
  }
#endif
  int32_t stride_;
  double scale_;  // cells per unit of length: the cells are at least the side asked for
  double last_;   // the last cell of an axis
#if FREEPATH_SSE2
  __m128d probe_ = _mm_setzero_pd();
#else
  double probe_ = 0;
#endif
};

}  // namespace

// Puts the cell of a grid of `stride` into every slot in [first, end) and adds the slots to
// the window's counts per cell, in one read of the slots. Also finds the largest radius and
// whether every centre is finite.
ContactGrid::Bins ContactGrid::CountCells(CellOrder& cells, int32_t stride, std::size_t first,
                                          std::size_t end, CountWindow& window) {
  CellMap map(stride);
  Bins result{cells.maxRadius, true, stride};
  // Locals: the compiler cannot tell that the stores do not move the vectors.
  DiscSlot* const slots = cells.entries.data();
  int32_t* const count = window.count;
  const int32_t windowLow = window.low;
  const auto windowSize = static_cast<uint32_t>(window.size);
  bool escaped = false;
  for (std::size_t k = first; k < end; ++k) {
    DiscSlot& s = slots[k];
    s.cell = map.Of(s);
    // Unsigned: a cell below the window wraps to beyond it.
    const auto at = static_cast<uint32_t>(s.cell - windowLow);
    if (at >= windowSize) {
      escaped = true;
      continue;
    }
    ++count[at];
  }
  window.escaped = escaped;
  result.finite = map.AllFinite();
  return result;
}

// The cells of the centres of slots [first, end) moved by dt, into movedCells_ and the
// window's counts, the slots themselves only read: a gas too large for the caches then writes
// each slot once a step, in the counting sort, instead of once here and once there. With
// kWholeGrid the window is the whole grid, which every cell lies in, and the checks are left
// out (on one thread they cost some 1.5 % of a step at 10^5 and 10^6 discs).
template <bool kWholeGrid>
ContactGrid::Bins ContactGrid::CountMovedCells(const CellOrder& cells, int32_t stride, double dt,
                                               std::size_t first, std::size_t end,
                                               CountWindow& window) {
  CellMap map(stride);
  const auto step = CellMap::Step(dt);
  const DiscSlot* const slots = cells.entries.data();
  int32_t* const movedCells = movedCells_.data();
  int32_t* const count = window.count;
  const int32_t windowLow = kWholeGrid ? 0 : window.low;
  const auto windowSize = static_cast<uint32_t>(window.size);
  // Unsigned: a cell below the window wraps to beyond it. A cell outside it is not counted;
  // the caller then counts afresh.
  const auto inWindow = [&](uint32_t at) { return kWholeGrid || at < windowSize; };
  const auto add = [&](std::size_t k) {
    const auto at = static_cast<uint32_t>(movedCells[k] - windowLow);
    if (inWindow(at)) ++count[at];
  };
  // Each count is asked for when its cell is found and added to kCountAhead slots later: a
  // million discs cross some 8 rows of cells a step, so the counts they land in lie tens of
  // kilobytes ahead of the slots, in lines no cache has yet.
  bool escaped = false;
  std::size_t k = first;
  for (; k < end; ++k) {
    const int32_t cell = map.OfMoved(slots[k], step);
    movedCells[k] = cell;
    const auto at = static_cast<uint32_t>(cell - windowLow);
    escaped = escaped || !inWindow(at);
    __builtin_prefetch(count + (inWindow(at) ? at : 0), 1);
    if (k >= first + kCountAhead) add(k - kCountAhead);
  }
  for (k = end - first > kCountAhead ? end - kCountAhead : first; k < end; ++k) add(k);
  window.escaped = escaped;
  return Bins{cells.maxRadius, map.AllFinite(), stride};
}

// Each thread's share of the shared move counts into a window of its own (GridStripes.cpp).
template ContactGrid::Bins ContactGrid::CountMovedCells<false>(const CellOrder&, int32_t, double,
                                                               std::size_t, std::size_t,
                                                               CountWindow&);

void ContactGrid::MoveAndCount(CellOrder& cells, double dt) {
  cells.ApplyMove();  // a move that no pass has sorted yet
  const auto n = cells.entries.size() - CellOrder::kSpareSlots;
  countedValid_ = gridRadius_ > 0;
  if (!countedValid_) {
    // No grid has been built yet to count into.
    for (std::size_t k = 0; k < n; ++k) {
      DiscSlot& s = cells.entries[k];
      s.x = s.x + dt * s.vx;
      s.y = s.y + dt * s.vy;
    }
    return;
  }
  const int32_t stride = StrideFor(n, gridRadius_);
  countedGeneration_ = cells.generation;
  if (workers_ != nullptr && workers_->Count() > 1) {
    // Each thread counts into a window of its own: counts shared among threads would need an
    // atomic addition per disc, which cost more than the loop itself (measured: a run of
    // 100 000 discs on two threads a third slower than with only the scan shared).
    MoveAndCountShared(cells, stride, dt);
    return;
  }
  countedByParts_ = false;
  ClearCounts(stride);
  GrowTo(movedCells_, n);
  // The slots keep their centres until the sort writes the moved ones into their new slots.
  CountWindow all{cellStart_.data() + 2, 0, stride * stride, false};
  counted_ = CountMovedCells<true>(cells, stride, dt, 0, n, all);
  cells.movePending = true;
  cells.pendingMove = dt;
}

// With two entries ahead, the counts leave cellStart_[c] at the first slot of cell c and
// cellStart_[c + 1] past its last once summed.
void ContactGrid::ClearCounts(int32_t stride) {
  cellStart_.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(stride) + 2, 0);
}

// Counting sort of the slots into the cells of a grid for discs of radius at most maxRadius.
// The counts of the move that ended the previous step are used when nothing has changed the
// slots since and the grid is the same.
ContactGrid::Bins ContactGrid::BinDiscs(CellOrder& cells, double maxRadius) {
  const auto n = cells.entries.size() - CellOrder::kSpareSlots;
  const int32_t stride = StrideFor(n, maxRadius);
  const bool counted =
      countedValid_ && countedGeneration_ == cells.generation && counted_.stride == stride;
  countedValid_ = false;
  if (counted && cells.movePending) {
    if (countedByParts_) {
      SortShared(cells, stride);
    } else {
      SortMoving(cells);
    }
    return counted_;
  }
  // Counted afresh from the centres as they are: the move's counts hold only with its move
  // still pending, since the slots' own cells are not those of the moved centres.
  cells.ApplyMove();
  ClearCounts(stride);
  CountWindow all{cellStart_.data() + 2, 0, stride * stride, false};
  const Bins result = CountCells(cells, stride, 0, n, all);
  RunningSum(cellStart_);
  // The slots are visited in the grid's order of the previous pass, which the discs have
  // barely left: the copies land near the ones before, and only the discs that changed cell
  // move far. Any order gives the same grid, since a cell's slots may come in any order.
  staged_.resize(n + CellOrder::kSpareSlots);
  const DiscSlot* const slots = cells.entries.data();
  DiscSlot* const staged = staged_.data();
  const int32_t firstSlot = PlaceSlots(slots, 0, n, cellStart_.data() + 1, 0, staged, 0);
  cells.entries.swap(staged_);
  cells.firstSlot = firstSlot;
  return result;
}

// The copy of slot k + kPlaceAhead is asked for at about where it will land (the count of its
// cell moves on by a slot or two until then): without, every copy into a line not in the cache
// stalled the stores behind it (some 5% of a step at 100 000 discs on one core). Reading that
// count is itself a miss in a gas of a million discs, whose discs cross some 8 rows of cells
// a step, so that the counts of the cells they land in lie all over a window of hundreds of
// kilobytes: it is asked for kCountAhead slots ahead (at 10^6 discs on one core, medians of
// five, the two builds alternated twice: 38.8 and 39.3 ms a step against 41.5 and 41.4 ms,
// load 7.2 to 9.3; 10^5 discs unchanged).
int32_t ContactGrid::PlaceSlots(const DiscSlot* slots, std::size_t first, std::size_t end,
                                int32_t* next, int32_t low, DiscSlot* staged, int32_t tracerSlot) {
  const auto place = [&](std::size_t k) {
    const int32_t to = next[slots[k].cell - low]++;
    staged[to] = slots[k];
    tracerSlot = slots[k].disc == 0 ? to : tracerSlot;
  };
  std::size_t k = first;
  for (; k + kCountAhead < end; ++k) {
    __builtin_prefetch(next + (slots[k + kCountAhead].cell - low));
    __builtin_prefetch(staged + next[slots[k + kPlaceAhead].cell - low], 1);
    place(k);
  }
  for (; k + kPlaceAhead < end; ++k) {
    __builtin_prefetch(staged + next[slots[k + kPlaceAhead].cell - low], 1);
    place(k);
  }
  for (; k < end; ++k) place(k);
  return tracerSlot;
}

// PlaceSlots with the pending move: each slot's centre moved by the same sum as ApplyMove's
// and its cell the one CountMovedCells found for that centre, so that the slots end as if
// moved in place and sorted after. The look-ahead reads the cells from movedCells, as
// PlaceSlots reads them from the slots.
int32_t ContactGrid::PlaceMovedSlots(const DiscSlot* slots, const int32_t* movedCells, double dt,
                                     std::size_t first, std::size_t end, int32_t* next, int32_t low,
                                     DiscSlot* staged, int32_t tracerSlot) {
  const auto place = [&](std::size_t k) {
    const int32_t cell = movedCells[k];
    const int32_t to = next[cell - low]++;
    DiscSlot s = slots[k];
    s.x = s.x + dt * s.vx;
    s.y = s.y + dt * s.vy;
    s.cell = cell;
    staged[to] = s;
    tracerSlot = s.disc == 0 ? to : tracerSlot;
  };
  std::size_t k = first;
  for (; k + kCountAhead < end; ++k) {
    __builtin_prefetch(next + (movedCells[k + kCountAhead] - low));
    __builtin_prefetch(staged + next[movedCells[k + kPlaceAhead] - low], 1);
    place(k);
  }
  for (; k + kPlaceAhead < end; ++k) {
    __builtin_prefetch(staged + next[movedCells[k + kPlaceAhead] - low], 1);
    place(k);
  }
  for (; k < end; ++k) place(k);
  return tracerSlot;
}

// The counting sort of one thread after its pending move.
void ContactGrid::SortMoving(CellOrder& cells) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  RunningSum(cellStart_);
  staged_.resize(n + CellOrder::kSpareSlots);
  cells.firstSlot = PlaceMovedSlots(cells.entries.data(), movedCells_.data(), cells.pendingMove, 0,
                                    n, cellStart_.data() + 1, 0, staged_.data(), 0);
  cells.entries.swap(staged_);
  cells.movePending = false;
}
