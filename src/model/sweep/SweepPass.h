// The pass for small gases: the discs kept sorted along x, each swept against its window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/DiscList.h"
#include "model/sweep/SweepWide.h"

// Below a few thousand discs a grid spends its pass on its cells (clearing, counting, summing
// thousands of them) rather than on the discs. This pass keeps instead the order of the centres
// along x from one pass to the next; the discs have barely moved since, so an insertion sort
// puts them back in order in a few hundred moves. Every pair within the contact distance on x
// then lies within a window of the order, which is swept once from its lower end; the exact
// test of the all-pairs loop settles each pair that also lies within reach on y. The order
// and the tests use integer keys of the centres (2^19 to a box unit), four or eight to a
// vector register, which can only err towards proposing a pair. The slots of the cell-ordered copy
// keep their places: the order is a list of slots of the pass's own.
class SweepPass {
 public:
  // The most slots that a key's 22 bits can name.
  static constexpr std::size_t kMaxDiscs = std::size_t{1} << 22;

  // The contract of ContactGrid::FindTouchingPairs: the keys of every pair in contact, rising,
  // exactly the pairs that the all-pairs test finds; false, leaving `touching` unspecified,
  // when a centre or the reach is not finite or a radius is NaN (the plain loop's tests treat
  // a NaN as contact with everything).
  bool FindTouchingPairs(const CellOrder& cells, std::vector<uint64_t>& touching);

  // The slots (k << 32 | l) of the pairs that FindTouchingPairs put into `touching`, in the
  // same order; either slot may hold the lower index.
  const std::vector<uint64_t>& TouchingSlots() const { return touchingSlots_; }

  // Calls visit(slot) once for every slot that the last FindTouchingPairs found close enough
  // to a wall to be within its reach: within the largest contact distance (twice any radius,
  // a margin that rounding cannot cross) of it or beyond it.
  template <class Visit>
  void ForEachWallSlot(Visit&& visit) const {
    for (std::size_t w = 0; w < nearWalls_; ++w) visit(static_cast<std::size_t>(nearWall_[w]));
  }

  // Moves every slot's centre by dt of its velocity, with the same sum as moving the discs,
  // and makes and sorts the next pass's keys on the way.
  void Move(CellOrder& cells, double dt);
  // The slots have been put in another order by someone else: the keys must be made anew.
  void Forget() { movedValid_ = false; }
  // The vector form of the window tests from the next pass on; a form that
  // AvailableSweepForms() does not offer leaves the widest it offers, the one used unless told.
  void UseForm(SweepForm form);
  SweepForm Form() const { return form_; }

 private:
  // Makes the keys of the order of the previous pass anew from the slots' centres; false if
  // one of them is not finite.
  bool MakeKeys(const CellOrder& cells);
  // Restores the order of the keys: an insertion sort, as the order is nearly right already.
  void SortAlongX();
  template <class WordAt>
  void InsertInOrder(WordAt wordAt);
  // Puts both axes' keys in the sorted order into keyX_ and keyY_, and lists the slots
  // within reach of a wall.
  void SpreadKeys(int32_t keyReach);
  // Whether every radius can stand in the tests of the sweep, checked once per filling of the
  // slots, since radii change only when the discs are written.
  bool RadiiUsable(const CellOrder& cells);
  template <class SumOfRadii>
  void Sweep(const CellOrder& cells, int32_t keyReach, SumOfRadii sumOfRadii,
             std::vector<uint64_t>& touching);
  // Settles the places `first + b` for each set bit b of `hits` (pairs near on both axes)
  // against place k with the exact test, and keeps those in contact.
  template <class SumOfRadii>
  void KeepTouching(const CellOrder& cells, std::size_t k, std::size_t first, unsigned hits,
                    SumOfRadii sumOfRadii, std::vector<uint64_t>& touching);

  // Places past the last that the sweep may read, each with keys beyond every disc's reach.
  static constexpr std::size_t kPad = 16;

  // At each place, rising: the centre's keys (KeyOf) and its slot in one word,
  // x << 43 | y << 22 | slot; then kPad sentinels.
  std::vector<uint64_t> order_;
  std::vector<int32_t> keyX_;  // the keys of the centres at each place, then kPad sentinels
  std::vector<int32_t> keyY_;
  std::vector<uint32_t> keyPairs_;  // AVX2: both keys of 16 bits at each place, x low
  std::vector<int32_t> nearWall_;   // slots within reach of a wall at the last pass, first
  std::size_t nearWalls_ = 0;       // the count of them
  std::vector<uint64_t> touchingSlots_;
  std::vector<uint64_t> wordOfSlot_;  // the words made by the last move, by slot
  std::vector<uint64_t> near_;
  std::vector<uint8_t> nearMasks_;  // the last pass's entries of places near on both axes' keys
  SweepForm form_ = AvailableSweepForms().back();
  std::vector<uint64_t> sortScratch_;
  uint64_t checkedGeneration_ = 0;  // the filling of the slots whose radii were checked
  bool radiiChecked_ = false;
  bool radiiUsable_ = false;
  // The keys made and sorted by Move, valid while the slots are those it moved.
  uint64_t movedGeneration_ = 0;
  bool movedValid_ = false;
  bool movedFinite_ = false;
};
