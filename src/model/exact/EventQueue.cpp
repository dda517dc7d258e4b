// The tournament tree of the event queue.
#include "model/exact/EventQueue.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

GasEvent EmptySlot(int32_t slot) {
  GasEvent e;
  e.time = kNever;
  e.a = slot;
  return e;
}

}  // namespace

EventQueue::EventQueue(int32_t slots) {
  assert(slots >= 1);
  leaves_ = 2;
  while (leaves_ < static_cast<std::size_t>(slots)) leaves_ *= 2;
  slots_.reserve(leaves_);
  for (std::size_t s = 0; s < leaves_; ++s) slots_.push_back(EmptySlot(static_cast<int32_t>(s)));
  winner_.assign(2 * leaves_, 0);
  time_.assign(2 * leaves_, kNever);
  for (std::size_t s = 0; s < leaves_; ++s) winner_[leaves_ + s] = static_cast<int32_t>(s);
  // Empty slots tie on time and are ordered by their index: the lowest wins every node.
  for (std::size_t k = leaves_ - 1; k >= 1; --k) winner_[k] = winner_[2 * k];
}

void EventQueue::Set(int32_t slot, const GasEvent& event) {
  assert(event.time < kNever);
  GasEvent& held = slots_[static_cast<std::size_t>(slot)];
  if (held.time == kNever) ++filled_;
  held = event;
  Replay(slot);
}

void EventQueue::Clear(int32_t slot) {
  GasEvent& held = slots_[static_cast<std::size_t>(slot)];
  if (held.time == kNever) return;
  --filled_;
  held = EmptySlot(slot);
  Replay(slot);
}

// Each node above the slot takes the earlier of its children's winners. Above a node whose
// winner is unchanged and is not the slot, nothing has changed. Which child wins is picked
// with masks rather than a branch (each wins about half the time, so a branch would be
// mispredicted as often); only a tie of times, rare but for the empty slots, asks the order.
void EventQueue::Replay(int32_t slot) {
  std::size_t k = leaves_ + static_cast<std::size_t>(slot);
  time_[k] = slots_[static_cast<std::size_t>(slot)].time;
  for (k /= 2; k >= 1; k /= 2) {
    const double leftTime = time_[2 * k];
    const double rightTime = time_[2 * k + 1];
    const int32_t left = winner_[2 * k];
    const int32_t right = winner_[2 * k + 1];
    int32_t rightWins = rightTime < leftTime ? 1 : 0;
    if (leftTime == rightTime) {
      rightWins = EventBefore(slots_[static_cast<std::size_t>(right)],
                              slots_[static_cast<std::size_t>(left)])
                      ? 1
                      : 0;
    }
    const int32_t won = left ^ ((left ^ right) & -rightWins);
    if (won == winner_[k] && won != slot) return;
    winner_[k] = won;
    time_[k] = std::min(leftTime, rightTime);
  }
}
