// The heap operations of the event queue, with the events' total order.
#include "model/exact/EventQueue.h"

#include <algorithm>

namespace {

// The standard heap keeps its largest element first; "larger" here means later.
bool Later(const GasEvent& x, const GasEvent& y) {
  return EventBefore(y, x);
}

}  // namespace

bool EventBefore(const GasEvent& x, const GasEvent& y) {
  if (x.time != y.time) return x.time < y.time;
  if (x.a != y.a) return x.a < y.a;
  if (x.kind != y.kind) return x.kind < y.kind;
  if (x.b != y.b) return x.b < y.b;
  // Two predictions of the same event differ only in their counters; at most one is due.
  if (x.countA != y.countA) return x.countA < y.countA;
  return x.countB < y.countB;
}

void EventQueue::Push(const GasEvent& event) {
  heap_.push_back(event);
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

GasEvent EventQueue::PopFirst() {
  std::pop_heap(heap_.begin(), heap_.end(), Later);
  const GasEvent first = heap_.back();
  heap_.pop_back();
  return first;
}

void EventQueue::DropStale(const std::function<bool(const GasEvent&)>& stale) {
  heap_.erase(std::remove_if(heap_.begin(), heap_.end(), stale), heap_.end());
  std::make_heap(heap_.begin(), heap_.end(), Later);
}
