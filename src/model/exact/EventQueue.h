// The exact gas's queue of predicted events: a binary min-heap whose stale entries are dropped
// late.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// What a predicted event does when its time comes.
enum class EventKind : uint8_t {
  kDisc,   // discs a < b meet at contact distance
  kWall,   // disc a reaches wall b (GasWall)
  kCell,   // disc a's centre crosses into the neighbouring cell in direction b (GasWall order)
  kApart,  // discs a < b, overlapping at the start, no longer overlap
};

// One predicted event. It is still due when the collision counters of its discs have not moved
// since it was predicted; any collision of a disc makes every older prediction of it stale.
struct GasEvent {
  double time = 0;  // simulated seconds since the start of the gas
  int32_t a = 0;
  int32_t b = 0;  // the partner disc, the wall or the direction, as the kind says
  EventKind kind = EventKind::kDisc;
  uint32_t countA = 0;
  uint32_t countB = 0;  // of disc b for kDisc and kApart, else 0
};

// The total order the gas meets its events in: time, then the first disc, the kind and the
// second index. Events at the same time therefore come in the same order on every machine.
bool EventBefore(const GasEvent& x, const GasEvent& y);

// Binary heap rather than a calendar queue: O(log n) whatever the spread of the event times,
// no bucket width to tune for each density and speed, and the order above is kept exactly (a
// calendar queue orders within a bucket only as well as its ties are handled by hand).
class EventQueue {
 public:
  void Push(const GasEvent& event);
  // Precondition: not empty.
  GasEvent PopFirst();
  const GasEvent& First() const { return heap_.front(); }
  bool Empty() const { return heap_.empty(); }
  std::size_t Size() const { return heap_.size(); }
  void Clear() { heap_.clear(); }
  // Drops every event for which `stale` holds, keeping the order of the rest.
  void DropStale(const std::function<bool(const GasEvent&)>& stale);

 private:
  std::vector<GasEvent> heap_;  // heap_[0] is the first event
};
