// The collision model of the hard-disc gas: the discs of one run and their contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ContactFlags.h"
#include "model/DiscList.h"
#include "model/Particle.h"
#include "model/StepWorkers.h"
#include "model/grid/ContactGrid.h"
#include "model/sweep/SweepPass.h"

// Elastic pair collisions and reflection at the walls of the box [-1, 1] x [-1, 1]. A pass
// changes velocities only, never positions; a contact is resolved once, on the pass where it
// begins, and the tracer records its centre at each of its collisions.
class CollisionModel {
 public:
  explicit CollisionModel(std::vector<Particle> discs);

  // Tests one pair and resolves a new contact; a.index < b.index, both discs of this model.
  void Collide(Particle& a, Particle& b);
  // One pass: the result of every pair in (i, j) order and the walls of each disc after its
  // pairs, whichever way the pairs are found.
  void Update();
  // Shares each pass among this many threads (1: the calling thread alone) from the next pass
  // on; the results are the same bit for bit whatever the count.
  void SetThreads(int32_t threads);

  // How a pass finds the pairs in contact; every way gives the same result bit for bit, and by
  // size picks the fastest measured for the model's count of discs, their density and the
  // threads.
  enum class PairSearch : uint8_t { kBySize, kAllPairs, kGrid, kSweep };
  void SearchPairsBy(PairSearch search) { search_ = search; }
  // The vector form of the sweep's window tests (the widest the processor has unless told);
  // every form gives the same result bit for bit.
  void UseSweepForm(SweepForm form) { sweep_.UseForm(form); }

  // Moves every disc by dt seconds of its velocity (the second half of a time step).
  void Move(double dt);

  // Flag of pair (i, j), i < j: in contact at the previous pass and already resolved.
  ContactFlags contacts;
  DiscList discs;  // invariant: discs[k].index == k; the tracer is discs[0]

 private:
  // Exchanges the normal velocity components of a pair whose contact has just begun.
  static void Exchange(Particle& a, Particle& b, double dx, double dy);
  // The same exchange on the cell-ordered copies, with the same operations in the same order.
  static void Exchange(DiscSlot& a, DiscSlot& b, double dx, double dy);
  static void Walls(Particle& p);
  void Walls(DiscSlot& s, const CellOrder& cells);
  static bool Overlap(const Particle& a, const Particle& b, double& dx, double& dy);
  // Both passes give the same result bit for bit; the grid only finds the pairs faster.
  void UpdateAllPairs();
  bool UpdateWithGrid();
  bool UpdateWithSweep();
  // The way of the next pass: kBySize resolved for this model's count of discs and threads
  // (Update also weighs the density).
  PairSearch SearchInUse() const;
  // Resolves, on the calling thread, the pairs of `touching` (rising keys) that were not in
  // contact before; slotPairs holds the slots of each, in the same order (NewContacts.cpp).
  void ExchangeNewContacts(CellOrder& cells, const std::vector<uint64_t>& touching,
                           const std::vector<uint64_t>& slotPairs);
  template <class Keep>
  void ExchangeContactsWhere(CellOrder& cells, const std::vector<uint64_t>& list, Keep&& keep);
  bool ExchangeSharedContacts(CellOrder& cells);
  struct CrossingMarks {
    bool any;         // some group of new contacts crosses two stretches
    bool unfinished;  // the sweeps ran out before the marks stopped spreading
    bool withinBand;  // every marked contact is among the contacts near the boundaries
  };
  CrossingMarks MarkCrossingGroups(std::size_t n);
  bool SpreadMarksOverBand(std::size_t n, bool& far);
  bool SpreadMarksOverAll();
  void ExchangeCrossingGroups(CellOrder& cells, const CrossingMarks& marks);

  ContactGrid grid_;
  SweepPass sweep_;
  PairSearch search_ = PairSearch::kBySize;
  PairSearch lastSearch_ = PairSearch::kBySize;  // the way of the last pass; none yet: kBySize
  std::unique_ptr<StepWorkers> workers_;         // none while one thread does the whole pass
  // Scratch kept between passes: the pairs in contact now, and the slots of the new contacts
  // among them.
  std::vector<uint64_t> touching_;
  std::vector<uint64_t> fresh_;
  // For the exchanges shared among threads: by slot, whether the disc belongs to a group of new
  // contacts that crosses two stretches (all 0 between passes).
  std::vector<uint8_t> crossing_;
};
