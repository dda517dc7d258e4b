// The exact gas's queue of predicted events: one slot per disc for its soonest event, and a tree
// of winners over the slots whose root is the gas's first event.
#pragma once

#include <cstddef>
#include <cstdint>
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
// Inline: the gas asks it of every pair it predicts, and nearly always the times decide.
inline bool EventBefore(const GasEvent& x, const GasEvent& y) {
  if (x.time != y.time) return x.time < y.time;
  if (x.a != y.a) return x.a < y.a;
  if (x.kind != y.kind) return x.kind < y.kind;
  if (x.b != y.b) return x.b < y.b;
  // Two predictions of the same event differ only in their counters; at most one is due.
  if (x.countA != y.countA) return x.countA < y.countA;
  return x.countB < y.countB;
}

// A tournament tree over a fixed number of slots rather than a heap of every prediction: the
// gas keeps only each disc's soonest event, so the queue never holds more events than discs and
// none is pushed only to be thrown away, and setting a slot replays only its path to the root
// (at most log2 of the slots comparisons, stopping where a node's winner stays). The first
// event is the least of the slots in the order of EventBefore, so events at equal times come in
// that order whatever order the slots were set in.
class EventQueue {
 public:
  explicit EventQueue(int32_t slots);

  // Puts `event` in `slot` (0 <= slot < slots), replacing what it held.
  void Set(int32_t slot, const GasEvent& event);
  void Clear(int32_t slot);

  // The slot of the first event. Precondition: not Empty().
  int32_t FirstSlot() const { return winner_[1]; }
  const GasEvent& First() const { return slots_[static_cast<std::size_t>(winner_[1])]; }
  bool Empty() const { return filled_ == 0; }
  std::size_t Size() const { return filled_; }  // slots that hold an event

 private:
  void Replay(int32_t slot);

  std::size_t leaves_;           // a power of two >= the slots, at least 2
  std::vector<GasEvent> slots_;  // leaves_ of them; an empty one is at +infinity
  // 2 leaves_ nodes: the root at 1, node k's children at 2k, 2k + 1, slot s's leaf at
  // leaves_ + s. Each node keeps its winner's slot and, beside it, that winner's time, so that
  // a replay reads the two children's times and not their slots; the slots are read only when
  // the times tie.
  std::vector<int32_t> winner_;
  std::vector<double> time_;  // simulated seconds
  std::size_t filled_ = 0;
};
