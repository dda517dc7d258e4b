// The uniform grid that finds the discs in contact without testing every pair.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/DiscList.h"

class StepWorkers;

// Positions do not change during a pass, so which pairs overlap does not depend on the order in
// which they are found. A uniform grid over the box, of cells at least as wide as the largest
// contact distance, proposes every pair of discs in the same or neighbouring cells once; the
// exact contact test of the all-pairs loop then settles each. The grid keeps its buffers between
// passes, so that a pass allocates nothing once they have grown to the run's largest need.
class ContactGrid {
 public:
  // Puts into `touching` the keys (ContactFlags::Key, lower index first) of every pair of discs
  // in contact, rising, exactly the pairs that the all-pairs test finds. Returns false, leaving
  // `touching` unspecified, when the grid cannot stand in for that test: a centre that is not
  // finite overlaps everything under it, and the grid needs a finite positive radius.
  // The discs' slots are put into the order of the grid's cells (the order of the next pass).
  // Shared among threads, each part also lists the slots of its new contacts, the pairs of
  // `touching` not in `before` (the previous pass's, rising) whose first slot is its own, and
  // `touching` is only sized: the caller fills it by calling MergePart(p) for every part in a
  // round of its own (beside other work of the parts), while `before` and `touching` live.
  bool FindTouchingPairs(CellOrder& cells, const std::vector<uint64_t>& before,
                         std::vector<uint64_t>& touching);
  // Writes part p's share of the shared pass's pairs in contact into its `touching`.
  void MergePart(int32_t p);
  // The new contacts that part p of the last shared pass found (slots k << 32 | l, k in the
  // part's stretch of slots), in (i, j) order.
  const std::vector<uint64_t>& NewContactsOfPart(int32_t p) const {
    return parts_[static_cast<std::size_t>(p)].fresh;
  }
  // Those of them with a slot within kBandSlots of either end of the part's stretch, or with
  // the second slot beyond it: every new contact that can belong to a group across two
  // stretches while that group keeps within kBandSlots of the stretches' boundaries.
  const std::vector<uint64_t>& BandContactsOfPart(int32_t p) const {
    return parts_[static_cast<std::size_t>(p)].band;
  }
  static constexpr std::size_t kBandSlots = 1024;
  // Whether the slot lies within kBandSlots of a boundary between two stretches.
  static bool NearBoundary(std::size_t slot, std::size_t n, int32_t parts);
  // The first slot of part p of `parts` over n slots: each part's stretch of slots.
  static std::size_t PartBegin(std::size_t n, int32_t p, int32_t parts) {
    return n * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts);
  }

  // Moves every slot's centre by dt of its velocity, and counts the moved centres into the
  // grid as last built, so that the next pass need not read them once more before it sorts.
  void MoveAndCount(CellOrder& cells, double dt);

  // The slots were moved by someone else since MoveAndCount: its counts no longer hold.
  void ForgetCounts() { countedValid_ = false; }

  // Shares the move, the binning, the counting sort, the scan of neighbouring cells and the
  // exact test among these threads from the next pass on; nullptr: none.
  void UseWorkers(StepWorkers* workers) {
    workers_ = workers;
    countedValid_ = false;
  }

  // The slots (k << 32 | l) of the pairs that FindTouchingPairs put into `touching` on one
  // thread, in the same order; either slot may hold the lower index. A shared pass leaves
  // them unspecified (its exchanges use NewContactsOfPart).
  const std::vector<uint64_t>& TouchingSlots() const { return touchingSlots_; }

  // Calls visit(slot) once for every slot of the grid's edge cells as last built, corners
  // included. A disc within reach of a wall lies in a cell at that wall, since a cell is more
  // than twice as wide as any radius, and a disc beyond a wall has been clamped into one.
  template <class Visit>
  void ForEachEdgeSlot(Visit&& visit) const {
    ForEachEdgeSlotIn(0, SIZE_MAX, visit);
  }
  // The same for the edge slots in [begin, end) alone: a thread's own stretch.
  template <class Visit>
  void ForEachEdgeSlotIn(std::size_t begin, std::size_t end, Visit&& visit) const;
  // Whether slot `slot` lies in an edge cell of the grid as last built: one that
  // ForEachEdgeSlot visits.
  bool InEdgeCell(const DiscSlot& slot) const {
    const int32_t perAxis = stride_ - 1;
    const int32_t row = slot.cell / stride_;
    const int32_t column = slot.cell - row * stride_;
    return perAxis <= 2 || row == 0 || row == perAxis - 1 || column == 0 || column == perAxis - 1;
  }

 private:
  struct Bins {
    double maxRadius;  // the largest radius of any disc
    bool finite;       // every centre is finite
    int32_t stride;    // cells per row of the grid
  };
  static int32_t StrideFor(std::size_t n, double maxRadius);
  // The cells of the slots in [first, end) counted into count[cell - low] for the cells in
  // [low, low + size); a cell outside that window sets `escaped` and is not counted.
  struct CountWindow {
    int32_t* count;
    int32_t low;
    int32_t size;
    bool escaped;
  };
  Bins CountCells(CellOrder& cells, int32_t stride, std::size_t first, std::size_t end,
                  CountWindow& window);
  // The same for the slots' centres moved by dt, each moved centre's cell kept in
  // movedCells_[k] (sized by the caller), the slots only read; kWholeGrid: the window is the
  // whole grid.
  template <bool kWholeGrid>
  Bins CountMovedCells(const CellOrder& cells, int32_t stride, double dt, std::size_t first,
                       std::size_t end, CountWindow& window);
  Bins BinDiscs(CellOrder& cells, double maxRadius);
  // The counting sort into the cells that CountMovedCells counted, the slots' pending move
  // written into their new slots.
  void SortMoving(CellOrder& cells);
  // How many slots ahead the counting sort asks for the line where a slot's copy will land.
  static constexpr std::size_t kPlaceAhead = 64;
  // How many slots ahead it asks for the count of a slot's cell, which that look-up reads.
  static constexpr std::size_t kCountAhead = 3 * kPlaceAhead;
  // Copies slots [first, end) into `staged`, each at next[cell - low], which it advances;
  // returns the staged place of disc 0 if it is among them, else tracerSlot.
  static int32_t PlaceSlots(const DiscSlot* slots, std::size_t first, std::size_t end,
                            int32_t* next, int32_t low, DiscSlot* staged, int32_t tracerSlot);
  // The same with the pending move of dt: each slot's centre moved by the sum of ApplyMove and
  // placed by its cell in movedCells.
  static int32_t PlaceMovedSlots(const DiscSlot* slots, const int32_t* movedCells, double dt,
                                 std::size_t first, std::size_t end, int32_t* next, int32_t low,
                                 DiscSlot* staged, int32_t tracerSlot);
  void ClearCounts(int32_t stride);
  // The move and the counting sort shared among the workers, each over its own stretch of
  // slots, with the same result as on one thread (GridStripes.cpp).
  void MoveAndCountShared(CellOrder& cells, int32_t stride, double dt);
  void SortShared(CellOrder& cells, int32_t stride);
  void PlaceSlotsOfPart(CellOrder& cells, int32_t p);
  void EnsureParts(int32_t parts);
  std::size_t ProposeNear(const std::vector<DiscSlot>& slots, int32_t stride, double reach,
                          std::size_t first, std::size_t end,
                          std::vector<uint64_t>& nearPairs) const;
  // Sizes `touching` for the merge of the parts' sorted pairs in contact, each part writing a
  // share of the keys cut at the fractions of `before` (the previous pass's pairs).
  void PrepareMerge(std::size_t n, const std::vector<uint64_t>& before,
                    std::vector<uint64_t>& touching);
  uint64_t ShareKey(int32_t p) const;  // the first key of part p's share
  struct PendingMerge {
    std::size_t n = 0;
    const std::vector<uint64_t>* before = nullptr;  // not owned
    std::vector<uint64_t>* touching = nullptr;      // not owned
  };
  PendingMerge merge_;

  // Appends to `touching` and `where` the pairs in contact among the slot pairs (k, l) with k
  // in [first, end): their keys, and their slots, in the same order; nearPairs is scratch.
  void FindTouchingIn(const CellOrder& cells, int32_t stride, double reach, std::size_t first,
                      std::size_t end, std::vector<uint64_t>& nearPairs,
                      std::vector<uint64_t>& touching, std::vector<uint64_t>& where) const;
  // The slots scanned before the exact test of their pairs (measured at 100 000 discs on one
  // core: 128 to 256 some 3% faster than the whole scan first, 1024 and more no faster).
  static constexpr std::size_t kScanStretchSlots = 256;
  // Appends to `touching` and `where` those of the first `near` pairs of nearPairs in contact:
  // their keys, and their slots, in the same order.
  static void KeepTouching(const CellOrder& cells, const std::vector<uint64_t>& nearPairs,
                           std::size_t near, std::vector<uint64_t>& touching,
                           std::vector<uint64_t>& where);
  // Sizes v to `size`, doubling its room when it must grow: the pass's lists stop growing once
  // they hold the run's largest count.
  template <class T>
  static void GrowTo(std::vector<T>& v, std::size_t size) {
    if (v.capacity() < size) v.reserve(2 * size);
    v.resize(size);
  }

  // What one worker's part of the pass finds, kept between passes. Each part starts a cache
  // line of its own, so that no two threads write into one line: with the parts packed, one
  // placement of the list by the heap made the 300 s run of 100 000 discs on 15 threads take
  // 13.5 to 14.2 s, against 11.1 to 12.0 s aligned.
  struct alignas(64) Part {
    std::vector<uint64_t> near;
    std::vector<uint64_t> touching;
    std::vector<uint64_t> where;  // the slots of each pair in contact
    std::vector<uint64_t> sortScratch;
    std::vector<uint64_t> fresh;  // the slots of the new contacts among them
    std::vector<uint64_t> band;   // those near the ends of its stretch
    // The merge's scratch (MergePart): for each part's list its next and end, then the key at
    // each list's next, in whole cache lines of this buffer's own.
    std::vector<uint64_t> mergeScratch;
    // The cells of the part's moved slots, counted over the cells [countLow, countLow +
    // counts.size()) around those the slots were in; then the next free slot of each of them.
    std::vector<int32_t> counts;
    std::vector<int32_t> next;
    int32_t countLow = 0;
    bool escaped = false;  // a moved slot left the window: the sort runs on one thread
    bool finite = true;
    int64_t cellsTotal = 0;  // the slots in the part's share of the cells
    int32_t tracerSlot = -1;
  };
  std::vector<Part> parts_;
  // Lists in part.band the new contacts near the ends of its stretch [begin, end).
  static void ListBand(Part& part, std::size_t begin, std::size_t end);
  StepWorkers* workers_ = nullptr;  // not owned; none: the calling thread does every part

  // The first slot of each cell; with two entries ahead, cellStart_[c] is the first slot of
  // cell c and cellStart_[c + 1] past its last.
  std::vector<int32_t> cellStart_;
  // The slots being sorted into the new order; changes places with the cell order's own.
  std::vector<DiscSlot> staged_;
  std::vector<int32_t> movedCells_;      // by slot: the cell of its moved centre (CountMovedCells)
  std::vector<uint64_t> near_;           // slot pairs near on both axes (k << 32 | l)
  std::vector<uint64_t> touchingSlots_;  // beside the pairs in contact, as they are sorted
  std::vector<uint64_t> sortScratch_;
  double gridRadius_ = 0;  // the largest radius that the grid was last built for
  int32_t stride_ = 0;     // cells per row of the grid as last built
  // The counts left by MoveAndCount, valid while the slots are those it moved.
  Bins counted_{0, true, 0};
  uint64_t countedGeneration_ = 0;
  bool countedValid_ = false;
  bool countedByParts_ = false;  // the counts are the parts' windows, not cellStart_
};

template <class Visit>
void ContactGrid::ForEachEdgeSlotIn(std::size_t begin, std::size_t end, Visit&& visit) const {
  const int32_t perAxis = stride_ - 1;
  const int32_t stride = stride_;
  const int32_t* const start = cellStart_.data();
  const auto visitCells = [&](int32_t firstCell, int32_t endCell) {
    const std::size_t to = std::min(static_cast<std::size_t>(start[endCell]), end);
    for (std::size_t k = std::max(static_cast<std::size_t>(start[firstCell]), begin); k < to; ++k) {
      visit(k);
    }
  };
  const int32_t top = (perAxis - 1) * stride;  // the first cell of the top row
  if (perAxis <= 2) {
    visitCells(0, top + perAxis);  // every cell is at a wall
    return;
  }
  // The right end of a row, the empty cell after it and the left end of the next row are one
  // run of slots.
  visitCells(0, stride + 1);  // the bottom row and the left end of the second
  for (int32_t row = 1; row + 2 < perAxis; ++row) {
    visitCells(row * stride + perAxis - 1, (row + 1) * stride + 1);
  }
  visitCells(top - stride + perAxis - 1, top + perAxis);  // and the top row
}
