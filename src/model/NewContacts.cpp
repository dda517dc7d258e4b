// The exchanges of the contacts that begin at a pass, on one thread or shared among threads.
#include <algorithm>
#include <utility>

#include "model/CollisionModel.h"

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

void CollisionModel::ExchangeNewContacts(CellOrder& cells, const std::vector<uint64_t>& touching) {
  // The new contacts are listed first (as their slots), so that the slots of the exchanges to
  // come can be asked of memory ahead.
  const std::vector<uint64_t>& before = contacts.Pairs();
  const std::vector<uint64_t>& slotPairs = grid_.TouchingSlots();
  if (workers_ == nullptr || workers_->Count() == 1) {
    fresh_.clear();
    ListNewContacts(before, touching, slotPairs, 0, touching.size(), fresh_);
    ExchangeContactsWhere(cells, [](uint64_t) { return true; });
    return;
  }
  // Each part lists the new contacts of its share of the pairs in contact; the lists are
  // joined in order, which is (i, j) order.
  const int32_t parts = workers_->Count();
  freshParts_.resize(static_cast<std::size_t>(parts));
  const std::size_t count = touching.size();
  const auto shareBegin = [count, parts](int32_t p) {
    return count * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts);
  };
  auto list = [&](int32_t p) {
    std::vector<uint64_t>& mine = freshParts_[static_cast<std::size_t>(p)];
    mine.clear();
    ListNewContacts(before, touching, slotPairs, shareBegin(p), shareBegin(p + 1), mine);
  };
  workers_->Run(list);
  fresh_.clear();
  for (const std::vector<uint64_t>& part : freshParts_) {
    fresh_.insert(fresh_.end(), part.begin(), part.end());
  }
  ExchangeSharedContacts(cells);
}

// Appends to `fresh` the slots of the pairs touching[q], q in [first, end), that were not in
// contact at the previous pass (`before`, rising keys).
void CollisionModel::ListNewContacts(const std::vector<uint64_t>& before,
                                     const std::vector<uint64_t>& touching,
                                     const std::vector<uint64_t>& slotPairs, std::size_t first,
                                     std::size_t end, std::vector<uint64_t>& fresh) {
  if (first == end) return;
  auto b = static_cast<std::size_t>(
      std::lower_bound(before.begin(), before.end(), touching[first]) - before.begin());
  for (std::size_t q = first; q < end; ++q) {
    const uint64_t key = touching[q];
    while (b < before.size() && before[b] < key) ++b;
    if (b < before.size() && before[b] == key) continue;  // resolved on the pass it began
    fresh.push_back(slotPairs[q]);
  }
}

// The new contacts for which keep(pair) holds, in the order of fresh_ ((i, j) order), each as
// the plain loop exchanges it.
template <class Keep>
void CollisionModel::ExchangeContactsWhere(CellOrder& cells, Keep&& keep) {
  DiscSlot* const slots = cells.entries.data();
  const std::size_t count = fresh_.size();
  for (std::size_t q = 0; q < count; ++q) {
    if (q + kExchangesAhead < count) {
      __builtin_prefetch(&slots[FirstSlot(fresh_[q + kExchangesAhead])]);
      __builtin_prefetch(&slots[SecondSlot(fresh_[q + kExchangesAhead])]);
    }
    if (!keep(fresh_[q])) continue;
    DiscSlot* a = &slots[FirstSlot(fresh_[q])];
    DiscSlot* d = &slots[SecondSlot(fresh_[q])];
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
// discs, so groups of contacts linked by shared discs commute with each other. Each thread
// exchanges, in (i, j) order, the contacts whose two slots lie in its own stretch of slots (the
// stretches of the grid's parts) and whose group has no contact across two stretches; those
// groups follow on the calling thread, in (i, j) order, once every thread has finished. Each
// group is thus exchanged in its own order and the result is that of one thread bit for bit.
void CollisionModel::ExchangeSharedContacts(CellOrder& cells) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const int32_t parts = workers_->Count();
  // Part p's stretch is [n·p / parts, n·(p + 1) / parts), the grid's parts.
  stretchBegins_.resize(static_cast<std::size_t>(parts) + 1);
  for (int32_t p = 0; p <= parts; ++p) {
    stretchBegins_[static_cast<std::size_t>(p)] =
        static_cast<uint32_t>(n * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts));
  }
  const uint32_t* const begins = stretchBegins_.data();
  const double partsPerSlot = static_cast<double>(parts) / static_cast<double>(n);
  // The part of a slot, guessed in floating point and corrected (a division per contact
  // would cost more than the guess).
  const auto partOf = [begins, partsPerSlot, parts](uint32_t slot) {
    auto p = std::min(static_cast<int32_t>(slot * partsPerSlot), parts - 1);
    while (slot < begins[p]) --p;
    while (slot >= begins[p + 1]) ++p;
    return p;
  };
  if (crossing_.size() != n) crossing_.assign(n, 0);  // all 0 between passes
  uint8_t* const mark = crossing_.data();
  bool anyCrossing = false;
  for (const uint64_t pair : fresh_) {
    if (partOf(FirstSlot(pair)) == partOf(SecondSlot(pair))) continue;
    mark[FirstSlot(pair)] = 1;
    mark[SecondSlot(pair)] = 1;
    anyCrossing = true;
  }
  bool spreading = anyCrossing;
  for (int sweep = 0; spreading && sweep < kMaxMarkSweeps; ++sweep) {
    spreading = false;
    for (const uint64_t pair : fresh_) {
      uint8_t& a = mark[FirstSlot(pair)];
      uint8_t& d = mark[SecondSlot(pair)];
      spreading = spreading || a != d;
      a = d = a | d;
    }
  }
  if (spreading) {
    // A chain longer than the sweeps allowed: everything on this thread, in order.
    ExchangeContactsWhere(cells, [](uint64_t) { return true; });
  } else {
    auto inside = [&](int32_t p) {
      const uint32_t begin = begins[p];
      const uint32_t end = begins[p + 1];
      ExchangeContactsWhere(cells, [mark, begin, end](uint64_t pair) {
        const uint32_t a = FirstSlot(pair);
        return mark[a] == 0 && begin <= a && a < end;
      });
    };
    workers_->Run(inside);
    if (anyCrossing) {
      ExchangeContactsWhere(cells, [mark](uint64_t pair) { return mark[FirstSlot(pair)] != 0; });
    }
  }
  if (!anyCrossing) return;
  for (const uint64_t pair : fresh_) {
    mark[FirstSlot(pair)] = 0;
    mark[SecondSlot(pair)] = 0;
  }
}
