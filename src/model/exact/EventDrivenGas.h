// The exact twin of the collision model: every collision of the hard-disc gas at its own time.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "model/DiscList.h"
#include "model/Particle.h"
#include "model/exact/CellList.h"
#include "model/exact/EventQueue.h"

// What the gas has met since it began.
struct GasCounts {
  int64_t events = 0;  // due events handled, of every kind
  int64_t discCollisions = 0;
  int64_t wallBounces = 0;
  int64_t cellCrossings = 0;
  int64_t staleEvents = 0;  // popped and thrown away
};

// Equal hard discs in the box [-1, 1]^2 with elastic disc-disc and disc-wall collisions, each
// found at its exact time (to rounding) by a cell list and an event queue, so discs never
// overlap beyond rounding. Works on the disc list it is given, which it does not own and whose
// size must not change while the gas lives; between calls of AdvanceTo every disc's position
// is its position at Now(). The tracer records its centre at each of its collisions, as in
// the stepped model.
class EventDrivenGas final : public DiscSource {
 public:
  // `overlapping`: the pairs (keys of ContactFlags::Key) that overlap at the start. They pass
  // through each other until they are apart, as the stepped model lets a contact it has
  // resolved pass; every other pair must start apart. A disc whose centre lies beyond a wall's
  // reach is turned back by that wall at once whenever it moves towards it.
  EventDrivenGas(std::vector<Particle>& discs, const std::vector<uint64_t>& overlapping);
  // The same on the model's list, which is lent the gas after each AdvanceTo instead of being
  // written: a step costs nothing per disc that no one reads. The list is taken back, brought
  // to Now(), when the gas ends.
  EventDrivenGas(DiscList& discs, const std::vector<uint64_t>& overlapping);
  EventDrivenGas(const EventDrivenGas&) = delete;
  EventDrivenGas& operator=(const EventDrivenGas&) = delete;
  EventDrivenGas(EventDrivenGas&&) = delete;
  EventDrivenGas& operator=(EventDrivenGas&&) = delete;
  ~EventDrivenGas();

  // Handles every event up to and including time `until` (simulated seconds, >= Now()), then
  // brings every disc to that time.
  void AdvanceTo(double until);

  double Now() const { return now_; }
  const GasCounts& Counts() const { return counts_; }
  // Where disc i is at time t >= its last event, box units.
  Vector PositionAt(int32_t i, double t) const;
  std::size_t QueueSize() const { return queue_.Size(); }
  // Pairs of the start that still overlap.
  std::size_t OverlappingPairs() const { return overlapping_.size(); }

  // Every disc, or the tracer alone, at Now(); for the list while it is lent.
  void WriteDiscs(std::vector<Particle>& discs) const override;
  void WriteFirst(Particle& disc) const override;

  // Called after each due event is handled, with the discs it concerns brought to its time;
  // for checks and studies. Empty by default.
  std::function<void(const GasEvent&)> onEvent;

 private:
  // What the event loop reads of a disc, in 48 bytes rather than the disc's own 96: its
  // position at time `since` (its last collision or bounce), its velocity, and what tells a
  // prediction of it stale. The disc list is written from it for the discs an event concerns
  // and for every disc at the end of AdvanceTo (on the model's list, once the list is read).
  struct Motion {
    double x;
    double y;
    double vx;
    double vy;
    double since;         // simulated seconds
    uint32_t count;       // collisions and bounces so far
    int32_t lastPartner;  // the disc of its last collision, -1 after a bounce
  };

  // A disc's three predictions, in one cache line since Requeue reads them together: its
  // soonest pair event (kDisc or kApart; it may have gone stale), its next wall and its next
  // cell crossing, each at time +infinity for none. The wall and the crossing are events of
  // the disc alone at its present count (both are predicted again whenever it changes).
  struct alignas(64) Plan {
    GasEvent pair;
    double wallTime;  // simulated seconds
    double cellTime;
    int32_t wall;           // GasWall
    int32_t cellDirection;  // GasWall; of the queued crossing, or the calendar's
    // 1 / the velocity's components, seconds per box unit, kept at each change of velocity:
    // the crossings of one motion are timed by products, not quotients.
    float inverseVx;
    float inverseVy;
  };
  static_assert(sizeof(Plan) == 64, "a disc's plan fills one cache line");

  // A slow disc's next crossing, kept out of the queue in the calendar of crossings, in 16
  // bytes; its direction is its plan's.
  struct Crossing {
    int64_t bucket;  // of its time, no less than the bucket next handled
    int32_t disc;
    uint32_t count;  // the disc's count when predicted; stale once it has moved on
  };

  Particle& Disc(int32_t i) { return (*discs_)[static_cast<std::size_t>(i)]; }
  Motion& Hot(int32_t i) { return motion_[static_cast<std::size_t>(i)]; }
  const Motion& Hot(int32_t i) const { return motion_[static_cast<std::size_t>(i)]; }
  void BringTo(int32_t i, double t);
  void WriteBack(int32_t i);
  bool Due(const GasEvent& e) const;
  // `owner`: the disc whose queue slot the event came from.
  void Handle(const GasEvent& e, int32_t owner);
  void Collide(int32_t a, int32_t b);
  void Bounce(int32_t a, int32_t wall);
  // `queued`: the crossing came from the disc's queue slot, which must be set again.
  void Cross(int32_t a, int32_t direction, bool queued);
  // Moves every slow disc whose crossing falls in the bucket next handled, then the next.
  void HandleNextBucket();
  void Schedule(double time, int32_t disc);
  // Predicts every event of disc i from Now() on, pairs near it, its next wall and its next
  // cell, and queues the soonest.
  void Predict(int32_t i);
  // Disc i's soonest pair event afresh, from the pairs near it; not queued.
  void PredictPairs(int32_t i);
  // Keeps e as disc i's pair event when it is sooner (and says so); not queued.
  bool Offer(int32_t i, const GasEvent& e);
  // Queues the soonest of disc i's three events in its slot.
  void Requeue(int32_t i);
  // The pair's next event (time +infinity for none), its discs in rising order.
  GasEvent PredictPair(int32_t self, int32_t other) const;
  static GasEvent EarlierAxis(GasEvent e, double from, double dx, double dy, Vector vel);
  void PredictWall(int32_t i);
  void KeepInverseVelocity(int32_t i);
  void PredictCell(int32_t i);

  std::vector<Particle>* discs_;
  DiscList* list_ = nullptr;  // the model's list that discs_ belongs to, if any
  CellList cells_;
  EventQueue queue_;
  std::unordered_set<uint64_t> overlapping_;
  std::unordered_set<uint64_t> parted_;  // the pairs of the start that are apart
  std::vector<Motion> motion_;           // per disc
  std::vector<Plan> plans_;              // per disc
  // The calendar of crossings. A disc may be moved to its new cell up to two buckets' time
  // before or after its centre crosses, when it is slow: at most slowSpeed_ along either axis,
  // so that it is then at most kLagShare of the cells' slack (their width less the contact
  // distance) outside the cell it is listed in, and two discs in contact are still in
  // neighbouring cells. The crossings of the other discs are queued events, as are all when
  // the cells have no slack. Moved early or late, a disc meets the same pairs (a prediction is
  // a function of the two motions), at the cost of a queue replay less per crossing.
  std::vector<std::vector<Crossing>> buckets_;  // a ring; a bucket k lies at k mod its size
  int64_t nextBucket_ = 0;                      // the next to handle
  double bucketWidth_ = 1;                      // simulated seconds
  double bucketsPerSecond_ = 1;                 // 1 / bucketWidth_
  double slowSpeed_ = -1;                       // box units per second
  double now_ = 0;
  double contact_;  // the contact distance, 2 r
  GasCounts counts_;
};
