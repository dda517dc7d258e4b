// The move, the binning and the counting sort of the grid shared among the step's threads.
#include <algorithm>

#include "model/StepWorkers.h"
#include "model/grid/ContactGrid.h"
#include "model/grid/GridSort.h"

namespace {

// The overlap of [aLow, aEnd) and [bLow, bEnd), empty when they do not meet.
struct Overlap {
  int32_t low;
  int32_t end;
};
Overlap Intersect(int32_t aLow, int32_t aEnd, int32_t bLow, int32_t bEnd) {
  return {std::max(aLow, bLow), std::min(aEnd, bEnd)};
}

}  // namespace

void ContactGrid::EnsureParts(int32_t parts) {
  if (parts_.size() != static_cast<std::size_t>(parts)) {
    parts_.resize(static_cast<std::size_t>(parts));
  }
}

// Each part finds the moved cells of the slots of its own stretch, which lie in cell order
// since the last sort, and counts them into a window around the cells they were in: as far
// below and above as its discs landed in the step before, and half as far again and two rows
// more. The few steps where a disc lands outside (the first, and those where a disc moved
// farther than before) the part counts once more into a window of exactly the cells its discs
// landed in, from the cells the move kept in movedCells_. The windows of neighbouring parts
// overlap; the sort adds them up. As on one thread the slots are only read: the shared sort
// writes the moved centres into their new slots.
//
// (A window reaching a fixed 0.0832 box units, 24 rows of 10^5 discs, beyond the cells the
// slots were in was some 1.7 times a part's own rows at 8 threads and 10^5 discs, and the
// clearing, the totals and the placing all went over it; the exact window counted in a pass of
// its own after every move was as fast at 8 threads and 3 % slower at 2.)
void ContactGrid::MoveAndCountShared(CellOrder& cells, int32_t stride, double dt) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const int32_t parts = workers_->Count();
  EnsureParts(parts);
  GrowTo(movedCells_, n);
  const int32_t cellCount = stride * stride;
  const auto clearWindow = [&](Part& part, int32_t low, int32_t high) {
    part.countLow = low;
    GrowTo(part.counts, static_cast<std::size_t>(high - low));
    std::fill(part.counts.begin(), part.counts.end(), 0);
  };
  auto move = [&](int32_t p) {
    Part& part = parts_[static_cast<std::size_t>(p)];
    const std::size_t first = PartBegin(n, p, parts);
    const std::size_t end = PartBegin(n, p + 1, parts);
    if (first == end) {
      clearWindow(part, 0, 0);
      part.finite = true;
      return;
    }
    // Cells of an earlier grid only make the window miss, which the recount puts right.
    const int32_t a = cells.entries[first].cell;
    const int32_t b = cells.entries[end - 1].cell;
    const int32_t below = std::min(a, b);
    const int32_t above = std::max(a, b);
    const int32_t low = std::clamp(below - part.reachBelow, 0, cellCount);
    const int32_t high = std::clamp(above + part.reachAbove + 1, low, cellCount);
    clearWindow(part, low, high);
    CountWindow window{part.counts.data(), low, high - low, false};
    part.finite = CountMovedCells<false>(cells, stride, dt, first, end, window).finite;
    const int32_t* const moved = movedCells_.data();
    int32_t least = moved[first];
    int32_t greatest = moved[first];
    for (std::size_t k = first + 1; k < end; ++k) {
      least = std::min(least, moved[k]);
      greatest = std::max(greatest, moved[k]);
    }
    const auto slack = [stride](int32_t reach) {
      const int32_t beyond = std::max(reach, 0);
      return beyond + beyond / 2 + 2 * stride;
    };
    part.reachBelow = slack(below - least);
    part.reachAbove = slack(greatest - above);
    if (!window.escaped) return;
    clearWindow(part, least, greatest + 1);
    int32_t* const counts = part.counts.data();  // counts[cell - least]
    // The counts of a million discs lie all over a window of megabytes: each is asked for
    // kCountAhead slots before it is added to, as in the move.
    std::size_t k = first;
    for (; k + kCountAhead < end; ++k) {
      __builtin_prefetch(counts + (moved[k + kCountAhead] - least), 1);
      ++counts[moved[k] - least];
    }
    for (; k < end; ++k) ++counts[moved[k] - least];
  };
  workers_->Run(move);
  cells.movePending = true;
  cells.pendingMove = dt;
  counted_ = Bins{cells.maxRadius, true, stride};
  for (const Part& part : parts_) counted_.finite = counted_.finite && part.finite;
  countedValid_ = true;
  countedByParts_ = true;
}

// The same order as the sort on one thread, which visits the slots in their order and puts
// each after the earlier slots of its cell: the first slot of part p in cell c goes after all
// slots of the cells before c and after the slots of c in the parts before p. The cells' starts
// are summed in three rounds: each part totals its own share of the cells from every window
// that covers them, the shares' totals are summed in order, and each part adds its offset.
void ContactGrid::SortShared(CellOrder& cells, int32_t stride) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const int32_t parts = workers_->Count();
  const int32_t cellCount = stride * stride;
  cellStart_.resize(static_cast<std::size_t>(cellCount) + 2);
  // ends[c] becomes the end of cell c's slots, so that cellStart_[c] is its first slot.
  int32_t* const ends = cellStart_.data() + 1;
  const auto shareBegin = [&](int32_t p) {
    return static_cast<int32_t>(PartBegin(static_cast<std::size_t>(cellCount), p, parts));
  };
  auto total = [&](int32_t p) {
    const int32_t low = shareBegin(p);
    const int32_t end = shareBegin(p + 1);
    std::fill(ends + low, ends + end, 0);
    for (const Part& q : parts_) {
      const auto qEnd = q.countLow + static_cast<int32_t>(q.counts.size());
      const Overlap o = Intersect(low, end, q.countLow, qEnd);
      const int32_t* const from = q.counts.data();
      for (int32_t c = o.low; c < o.end; ++c) ends[c] += from[c - q.countLow];
    }
    RunningSum(ends + low, static_cast<std::size_t>(std::max(end - low, 0)));
    parts_[static_cast<std::size_t>(p)].cellsTotal = end > low ? ends[end - 1] : 0;
  };
  workers_->Run(total);
  auto addOffset = [&](int32_t p) {
    int32_t offset = 0;
    for (int32_t q = 0; q < p; ++q) {
      offset += static_cast<int32_t>(parts_[static_cast<std::size_t>(q)].cellsTotal);
    }
    const int32_t end = shareBegin(p + 1);
    for (int32_t c = shareBegin(p); c < end; ++c) ends[c] += offset;
  };
  workers_->Run(addOffset);
  cellStart_[0] = 0;
  cellStart_[static_cast<std::size_t>(cellCount) + 1] = static_cast<int32_t>(n);
  staged_.resize(n + CellOrder::kSpareSlots);
  auto scatter = [&](int32_t p) { PlaceSlotsOfPart(cells, p); };
  workers_->Run(scatter);
  for (const Part& part : parts_) {
    if (part.tracerSlot >= 0) cells.firstSlot = part.tracerSlot;
  }
  cells.entries.swap(staged_);
  cells.movePending = false;
}

// Part p's copies in the shared sort: its slots, in their order, each after the slots of its
// cell from the parts before p and from its own earlier slots, with the pending move.
void ContactGrid::PlaceSlotsOfPart(CellOrder& cells, int32_t p) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const auto parts = static_cast<int32_t>(parts_.size());
  Part& part = parts_[static_cast<std::size_t>(p)];
  const int32_t low = part.countLow;
  const auto size = static_cast<int32_t>(part.counts.size());
  GrowTo(part.next, static_cast<std::size_t>(size));
  int32_t* const next = part.next.data();  // next[c - low] for the cells of the window
  std::copy(cellStart_.begin() + low, cellStart_.begin() + low + size, part.next.begin());
  for (int32_t q = 0; q < p; ++q) {
    const Part& earlier = parts_[static_cast<std::size_t>(q)];
    const auto qEnd = earlier.countLow + static_cast<int32_t>(earlier.counts.size());
    const Overlap o = Intersect(low, low + size, earlier.countLow, qEnd);
    const int32_t* const from = earlier.counts.data();
    for (int32_t c = o.low; c < o.end; ++c) next[c - low] += from[c - earlier.countLow];
  }
  part.tracerSlot = PlaceMovedSlots(cells.entries.data(), movedCells_.data(), cells.pendingMove,
                                    PartBegin(n, p, parts), PartBegin(n, p + 1, parts), next, low,
                                    staged_.data(), -1);
}
