// The exchanges of the contacts that begin at a pass, on one thread or shared among threads.
#include <algorithm>
#include <utility>

#include "model/CollisionModel.h"
#include "model/grid/GridSort.h"

namespace {

// New contacts whose discs are asked of memory before their exchange (the prefetch distance).
constexpr std::size_t kExchangesAhead = 8;
// Sweeps over the new contacts that spread the marks of the groups crossing a part boundary.
// One sweep follows a chain of contacts in list order; a chain that runs against it needs one
// sweep per link. Beyond this many the pass exchanges everything on the calling thread.
constexpr int kMaxMarkSweeps = 16;

uint32_t FirstSlot(uint64_t pair) {
  return static_cast<uint32_t>(pair >> 32);
}
uint32_t SecondSlot(uint64_t pair) {
  return static_cast<uint32_t>(pair & 0xffffffffu);
}

}  // namespace

void CollisionModel::ExchangeNewContacts(CellOrder& cells, const std::vector<uint64_t>& touching,
                                         const std::vector<uint64_t>& slotPairs) {
  // The new contacts are listed first (as their slots), so that the slots of the exchanges to
  // come can be asked of memory ahead.
  fresh_.clear();
  AppendNewPairs(contacts.Pairs(), touching, slotPairs, fresh_);
  ExchangeContactsWhere(cells, fresh_, [](uint64_t) { return true; });
}

// The new contacts of `list` for which keep(pair) holds, in the list's order, each as the
// plain loop exchanges it.
template <class Keep>
void CollisionModel::ExchangeContactsWhere(CellOrder& cells, const std::vector<uint64_t>& list,
                                           Keep&& keep) {
  DiscSlot* const slots = cells.entries.data();
  const std::size_t count = list.size();
  for (std::size_t q = 0; q < count; ++q) {
    if (q + kExchangesAhead < count) {
      __builtin_prefetch(&slots[FirstSlot(list[q + kExchangesAhead])]);
      __builtin_prefetch(&slots[SecondSlot(list[q + kExchangesAhead])]);
    }
    if (!keep(list[q])) continue;
    DiscSlot* a = &slots[FirstSlot(list[q])];
    DiscSlot* d = &slots[SecondSlot(list[q])];
    if (d->disc < a->disc) std::swap(a, d);  // a holds the lower index, as in the plain loop
    const double dx = d->x - a->x;
    const double dy = d->y - a->y;
    if (cells.isTracer[static_cast<std::size_t>(a->disc)] != 0) {
      discs.Record(a->disc, Vector{a->x, a->y}, PathPoint::kDisc);
    }
    Exchange(*a, *d, dx, dy);
  }
}

// A new contact's exchange depends only on the earlier new contacts that share one of its
// discs, so groups of contacts linked by shared discs commute with each other. Each part of the
// grid found, in its own stretch of slots, the new contacts whose first slot lies there, in
// (i, j) order; its thread exchanges those whose group has no contact across two stretches (so
// both slots are its own). Those groups follow on the calling thread, in (i, j) order, once
// every thread has finished. Each group is thus exchanged in its own order, and the result is
// that of one thread bit for bit.
//
// The same round merges the parts' pairs in contact into the pass's list (ContactGrid).
//
// A wall touches only its own disc and follows all of that disc's exchanges, so each thread
// also turns back the unmarked discs of its stretch's edge cells, whose exchanges it has just
// made itself; the marked ones follow their groups on the calling thread. Returns whether the
// walls were done so (false: the sweeps ran out, and every exchange and wall is the caller's).
bool CollisionModel::ExchangeSharedContacts(CellOrder& cells) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  if (crossing_.size() != n) crossing_.assign(n, 0);  // all 0 between passes
  const CrossingMarks marks = MarkCrossingGroups(n);
  const uint8_t* const mark = crossing_.data();
  if (marks.unfinished) {
    auto merge = [this](int32_t p) { grid_.MergePart(p); };
    workers_->Run(merge);
  } else {
    const int32_t parts = workers_->Count();
    auto inside = [&](int32_t p) {
      grid_.MergePart(p);
      ExchangeContactsWhere(cells, grid_.NewContactsOfPart(p),
                            [mark](uint64_t pair) { return mark[FirstSlot(pair)] == 0; });
      DiscSlot* const slots = cells.entries.data();
      grid_.ForEachEdgeSlotIn(ContactGrid::PartBegin(n, p, parts),
                              ContactGrid::PartBegin(n, p + 1, parts), [&](std::size_t k) {
                                if (mark[k] == 0) Walls(slots[k], cells);
                              });
    };
    workers_->Run(inside);
  }
  if (marks.any) ExchangeCrossingGroups(cells, marks);
  return !marks.unfinished;
}

// Marks the slots of every group of new contacts that has a contact across two stretches: the
// crossing pairs first, then sweeps that spread the marks along the chains of contacts. The
// sweeps first go over the contacts near the boundaries alone; that is the whole closure as
// long as no marked slot lies farther than ContactGrid::kBandSlots from a boundary, since every
// other contact has both slots farther. Otherwise they go over every new contact.
CollisionModel::CrossingMarks CollisionModel::MarkCrossingGroups(std::size_t n) {
  const int32_t parts = workers_->Count();
  uint8_t* const mark = crossing_.data();
  CrossingMarks marks{false, false, true};
  bool far = false;
  for (int32_t p = 0; p < parts; ++p) {
    const auto end = static_cast<uint32_t>(ContactGrid::PartBegin(n, p + 1, parts));
    // The first slot lies in the part's stretch and the second after it.
    for (const uint64_t pair : grid_.BandContactsOfPart(p)) {
      if (SecondSlot(pair) < end) continue;
      mark[FirstSlot(pair)] = 1;
      mark[SecondSlot(pair)] = 1;
      marks.any = true;
      far = far || !ContactGrid::NearBoundary(FirstSlot(pair), n, parts) ||
            !ContactGrid::NearBoundary(SecondSlot(pair), n, parts);
    }
  }
  if (!marks.any) return marks;
  marks.unfinished = far || !SpreadMarksOverBand(n, far);
  if (!far) return marks;
  // The marks so far lie within the closure; the sweeps over every contact complete it.
  marks.withinBand = false;
  marks.unfinished = !SpreadMarksOverAll();
  return marks;
}

// Sweeps over the contacts near the boundaries until the marks stop spreading (true) or the
// sweeps run out (false); sets `far` and stops when a mark reaches a slot away from them.
bool CollisionModel::SpreadMarksOverBand(std::size_t n, bool& far) {
  const int32_t parts = workers_->Count();
  uint8_t* const mark = crossing_.data();
  for (int sweep = 0; sweep < kMaxMarkSweeps; ++sweep) {
    bool spreading = false;
    for (int32_t p = 0; p < parts && !far; ++p) {
      for (const uint64_t pair : grid_.BandContactsOfPart(p)) {
        uint8_t& a = mark[FirstSlot(pair)];
        uint8_t& d = mark[SecondSlot(pair)];
        if (a == d) continue;
        spreading = true;
        far = far || !ContactGrid::NearBoundary(FirstSlot(pair), n, parts) ||
              !ContactGrid::NearBoundary(SecondSlot(pair), n, parts);
        a = d = 1;
      }
    }
    if (far) return false;
    if (!spreading) return true;
  }
  return false;
}

// The same over every new contact.
bool CollisionModel::SpreadMarksOverAll() {
  const int32_t parts = workers_->Count();
  uint8_t* const mark = crossing_.data();
  for (int sweep = 0; sweep < kMaxMarkSweeps; ++sweep) {
    bool spreading = false;
    for (int32_t p = 0; p < parts; ++p) {
      for (const uint64_t pair : grid_.NewContactsOfPart(p)) {
        uint8_t& a = mark[FirstSlot(pair)];
        uint8_t& d = mark[SecondSlot(pair)];
        spreading = spreading || a != d;
        a = d = a | d;
      }
    }
    if (!spreading) return true;
  }
  return false;
}

// The groups that cross (or, with `everything`, every new contact), gathered and put into
// (i, j) order by their discs' indices, exchanged on the calling thread; the marks cleared.
void CollisionModel::ExchangeCrossingGroups(CellOrder& cells, const CrossingMarks& marks) {
  const int32_t parts = workers_->Count();
  uint8_t* const mark = crossing_.data();
  const bool everything = marks.unfinished;
  fresh_.clear();
  for (int32_t p = 0; p < parts; ++p) {
    const std::vector<uint64_t>& list =
        marks.withinBand && !everything ? grid_.BandContactsOfPart(p) : grid_.NewContactsOfPart(p);
    for (const uint64_t pair : list) {
      if (everything || mark[FirstSlot(pair)] != 0) fresh_.push_back(pair);
    }
  }
  DiscSlot* const slots = cells.entries.data();
  const auto keyOf = [slots](uint64_t pair) {
    const int32_t a = slots[FirstSlot(pair)].disc;
    const int32_t b = slots[SecondSlot(pair)].disc;
    return ContactFlags::Key(std::min(a, b), std::max(a, b));
  };
  std::sort(fresh_.begin(), fresh_.end(),
            [&keyOf](uint64_t x, uint64_t y) { return keyOf(x) < keyOf(y); });
  ExchangeContactsWhere(cells, fresh_, [](uint64_t) { return true; });
  // Every marked slot is a slot of a gathered contact: its walls once all its exchanges are
  // made (but for `everything`, whose walls the caller makes), and its mark cleared.
  const auto settle = [&](uint32_t slot) {
    if (mark[slot] == 0) return;
    mark[slot] = 0;
    if (!everything && grid_.InEdgeCell(slots[slot])) Walls(slots[slot], cells);
  };
  for (const uint64_t pair : fresh_) {
    settle(FirstSlot(pair));
    settle(SecondSlot(pair));
  }
}
