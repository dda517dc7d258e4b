// A cell-list pass written apart from the model, from its outline alone: the yardstick a good
// engineer's straightforward grid sets for the model's pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Particle.h"

// The discs' values in separate arrays kept in cell order, counting-sorted into the cells at
// every pass; each cell scanned against itself and the half of its neighbours that follow it
// (right, and the three above), the keys (i << 32 | j, i < j) of the pairs in contact sorted
// and merged with the previous pass's sorted keys: a key not there is a new contact and is
// resolved, in key order. Its contact test, exchange and walls are the plain loop's, so that
// its gas is the model's bit for bit and the comparison of times is one of equal work.
// Written in some 15 minutes and tuned for 12 more, by measurement at 350 to 10^6 discs: the
// cell size, a contact test without branches, the scan disc by disc, a radix sort of the keys
// and the move fused with the binning (tests/bench/independent_cell_list_test.cpp checks that
// it finds the model's contacts).
class IndependentCellList {
 public:
  explicit IndependentCellList(const std::vector<Particle>& discs);

  // One time step: the pass, then every disc moved by dt seconds.
  void Step(double dt) {
    Pass();
    Move(dt);
  }
  void Pass();
  void Move(double dt);

  // The keys of the pairs in contact at the last pass, rising.
  const std::vector<uint64_t>& Contacts() const { return previous_; }
  // The tracer's (disc 0's) recorded collisions so far, with discs and walls.
  std::size_t Recorded() const { return recorded_; }
  // The discs' centres and velocities in index order (radius and index as given).
  std::vector<Particle> Discs() const;

 private:
  template <bool kMove>
  void Bin(double dt);
  void SortIntoCells();
  void FindContacts();
  template <class ContactDistance>
  void ScanHalfShells(ContactDistance&& contactOf);
  void SortKeys();
  void ResolveNewContacts();
  void Walls();

  std::size_t n_;
  std::vector<double> radiusById_;
  double contact_;  // the largest contact distance
  bool uniform_;    // every radius the same: the contact distance needs no look-up
  int32_t perAxis_;
  double inverseSide_;  // cells per box unit
  // In cell order since the last pass.
  std::vector<double> x_, y_, vx_, vy_;
  std::vector<int32_t> id_;
  std::vector<int32_t> cell_;
  std::vector<int32_t> cellStart_;  // perAxis_^2 + 1 entries
  std::vector<int32_t> slotOf_;     // by disc index
  // Scratch of the counting sort.
  std::vector<int32_t> cellOf_;
  std::vector<double> x2_, y2_, vx2_, vy2_;
  std::vector<int32_t> id2_;
  std::vector<uint64_t> written_;   // every tested pair's key, the kept ones first
  std::vector<uint64_t> contacts_;  // found at this pass
  std::vector<uint64_t> previous_;  // in contact after the last pass, rising
  std::vector<uint64_t> scratch_;
  std::size_t recorded_ = 0;
  bool binned_ = false;  // cellOf_ and the counts hold the centres as they are
};
