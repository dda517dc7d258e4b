// The model's discs in index order, backed during a run by a copy kept in the grid's cell order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Particle.h"

// One disc's values as the pass reads and changes them, in the grid's cell order.
// 40 bytes: the radius, which a run never changes, is kept by disc instead.
struct DiscSlot {
  double x;
  double y;
  double vx;
  double vy;
  int32_t disc;  // index in the model's list
  int32_t cell;  // cell of the grid as last built
};

// The cell-ordered copy of the discs. A step streams through it instead of chasing discs that
// lie in no order in space; each disc's slot moves only when it changes cell.
struct CellOrder {
  // One per disc, then kSpareSlots that the grid's scan may read but never uses.
  std::vector<DiscSlot> entries;
  int32_t firstSlot = 0;          // slot of disc 0, the tracer
  uint64_t generation = 0;        // counts the times the slots were filled from the discs
  std::vector<uint8_t> isTracer;  // by index: whether the disc records its collisions
  std::vector<double> radius;     // by index
  // Every radius the same bits (the runs' case): then it is commonRadius, and the pass needs no
  // look-up by index.
  bool uniformRadius = false;
  double commonRadius = 0;
  double maxRadius = 0;  // the largest radius; NaN when any radius is NaN
  double RadiusOf(int32_t disc) const {
    return uniformRadius ? commonRadius : radius[static_cast<std::size_t>(disc)];
  }
  // A move of every centre by pendingMove seconds of its velocity that the slots do not hold
  // yet: the grid's counting sort writes each moved centre straight into the slot it sorts the
  // disc into, instead of moving the centres in place first and copying them after. Whoever
  // reads the centres otherwise calls ApplyMove first (or adds the move itself, with the same
  // sum x + dt * vx).
  bool movePending = false;
  double pendingMove = 0;
  void ApplyMove();
  static constexpr std::size_t kSpareSlots = 2;
};

// Whatever moves the discs on its own copy of them (the exact gas) and writes them into the
// list only when the list is read. It must outlive the loan, or take the list back first.
class DiscSource {
 public:
  // Writes every disc's position and velocity into `discs`, in index order.
  virtual void WriteDiscs(std::vector<Particle>& discs) const = 0;
  // Writes disc 0's alone, the tracer's.
  virtual void WriteFirst(Particle& disc) const = 0;

 protected:
  DiscSource() = default;
  DiscSource(const DiscSource&) = default;
  DiscSource& operator=(const DiscSource&) = default;
  ~DiscSource() = default;
};

// Behaves as the ordered list of the model's discs (discs[k].index == k). Between steps the
// positions and velocities live in the cell-ordered copy, and they are written back into the
// discs only when the list is read: a large gas is never put back into index order while it
// runs unobserved. Any writable access makes the discs the master copy again, so a caller may
// change them freely between passes.
class DiscList {
 public:
  explicit DiscList(std::vector<Particle> discs) : items_(std::move(discs)) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  const Particle& operator[](std::size_t k) const {
    Settle();
    return items_[k];
  }
  Particle& operator[](std::size_t k) {
    Claim();
    return items_[k];
  }
  // The tracer's disc, brought up to date alone: reading its record costs nothing per disc.
  const Particle& front() const { return SettledFirst(); }
  Particle& front() {
    Claim();
    return items_.front();
  }
  std::vector<Particle>::const_iterator begin() const {
    Settle();
    return items_.begin();
  }
  std::vector<Particle>::const_iterator end() const { return items_.end(); }
  std::vector<Particle>::iterator begin() {
    Claim();
    return items_.begin();
  }
  std::vector<Particle>::iterator end() { return items_.end(); }
  operator const std::vector<Particle>&() const {  // NOLINT(google-explicit-constructor)
    Settle();
    return items_;
  }

  // For the model: the cell-ordered copy, made the master copy (filled from the discs if they
  // were changed since).
  CellOrder& Cells();
  // For the model: the discs themselves, made the master copy.
  std::vector<Particle>& Items() {
    Claim();
    return items_;
  }
  // For the exact gas: its own copy holds newer positions and velocities than the discs, until
  // the list is read or claimed.
  void Lend(const DiscSource* source) {
    source_ = source;
    master_ = Master::kSource;
  }
  // Appends a recorded point to disc k without touching which copy is the master.
  void Record(int32_t k, Vector at, PathPoint kind) {
    items_[static_cast<std::size_t>(k)].AddTrajectoryPoint(at, kind);
  }

 private:
  enum class Master { kItems, kCells, kBoth, kSource };
  void Settle() const;  // writes the cell-ordered or the source's values back if they are newer
  void Claim() {
    Settle();
    master_ = Master::kItems;
  }
  const Particle& SettledFirst() const;

  mutable std::vector<Particle> items_;
  CellOrder cells_;
  const DiscSource* source_ = nullptr;  // while master_ is kSource
  mutable Master master_ = Master::kItems;
};
