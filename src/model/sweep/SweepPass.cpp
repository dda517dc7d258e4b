// The pass for small gases: the order along x restored, each window swept, the pairs settled.
#include "model/sweep/SweepPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ContactFlags.h"
#include "model/Simd.h"
#include "model/grid/GridSort.h"
#include "model/sweep/SweepKeys.h"
#include "model/sweep/SweepWide.h"

namespace {}  // namespace

bool SweepPass::FindTouchingPairs(const CellOrder& cells, std::vector<uint64_t>& touching) {
  // Every sum of two radii is at most this, rounding included (rounding is monotone).
  const double reach = cells.maxRadius + cells.maxRadius;
  if (!std::isfinite(reach) || !RadiiUsable(cells)) return false;
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  const bool keysFresh =
      movedValid_ && movedGeneration_ == cells.generation && order_.size() == n + kPad;
  if (keysFresh ? !movedFinite_ : !MakeKeys(cells)) return false;
  movedValid_ = false;
  if (!keysFresh) SortAlongX();  // the move sorts the keys it makes
  // Room for far more pairs than a small gas keeps in contact, so that the pass allocates
  // nothing in its steady state.
  touching.clear();
  touching.reserve(n + 64);
  touchingSlots_.clear();
  touchingSlots_.reserve(n + 64);
  // Two centres within reach on an axis have keys at most reach · 2^19 + 1 apart (the
  // flooring adds less than 1, the rounding of v + 1 far less); capped where every pair is
  // within reach anyway.
  const auto keyReach = static_cast<int32_t>(
      std::min(std::ceil(reach * kKeyScale) + 2, static_cast<double>(kKeyTop)));
  SpreadKeys(keyReach);
  if (cells.uniformRadius) {
    // The same sum of the same two radii as for any pair of the run.
    const double s = cells.commonRadius + cells.commonRadius;
    Sweep(
        cells, keyReach, [s](int32_t, int32_t) { return s; }, touching);
  } else {
    const double* const radius = cells.radius.data();
    const auto sum = [radius](int32_t i, int32_t j) {
      return radius[static_cast<std::size_t>(i)] + radius[static_cast<std::size_t>(j)];
    };
    Sweep(cells, keyReach, sum, touching);
  }
  SortPairKeysCarrying(touching, touchingSlots_, sortScratch_, n);
  return true;
}

void SweepPass::UseForm(SweepForm form) {
  const std::vector<SweepForm>& forms = AvailableSweepForms();
  form_ = std::find(forms.begin(), forms.end(), form) != forms.end() ? form : forms.back();
}

bool SweepPass::RadiiUsable(const CellOrder& cells) {
  if (radiiChecked_ && checkedGeneration_ == cells.generation) return radiiUsable_;
  const auto isNan = [](double r) { return std::isnan(r); };
  radiiUsable_ = cells.uniformRadius
                     ? !std::isnan(cells.commonRadius)
                     : std::none_of(cells.radius.begin(), cells.radius.end(), isNan);
  radiiChecked_ = true;
  checkedGeneration_ = cells.generation;
  return radiiUsable_;
}

// The order of the previous pass is a list of slots, which stays valid however the slots were
// filled or moved since; only a change in their count starts it afresh.
bool SweepPass::MakeKeys(const CellOrder& cells) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  if (order_.size() != n + kPad) {
    order_.assign(n + kPad, ~uint64_t{0});  // the sentinels sort after every key
    for (std::size_t q = 0; q < n; ++q) order_[q] = q;
  }
  const DiscSlot* const slots = cells.entries.data();
  // x - x stays 0 while every centre is finite and turns NaN otherwise.
  double probe = 0;
  for (std::size_t q = 0; q < n; ++q) {
    const uint64_t slot = order_[q] & kSlotMask;
    const DiscSlot& s = slots[slot];
    probe += (s.x - s.x) + (s.y - s.y);
    order_[q] = WordOfSlot(s, slot);
  }
  return probe == 0;
}

// Some 170 of 350 keys move a step at N = 350, 88 by one place, 43 by two, 20 by three and
// 16 further. A branch on whether a key moves would be guessed wrong at most of them, so every
// key is first carried down three places with conditional moves, which need no branch, and
// only a key that has to go further takes the loop. wordAt(q) is called once for each place,
// in rising order, while keys[q] still holds the word that the previous order put there.
template <class WordAt>
void SweepPass::InsertInOrder(WordAt wordAt) {
  const std::size_t n = order_.size() - kPad;
  uint64_t* const keys = order_.data();
  const std::size_t head = std::min<std::size_t>(n, 3);
  for (std::size_t q = 0; q < head; ++q) keys[q] = wordAt(q);
  std::sort(keys, keys + head);
  if (n <= 3) return;
  // The last three places of the sorted part stay in registers, so that no place waits for
  // the store of the one before, and no place at or above q - 2 is written before q is read.
  // (low, high) = (min, max) of the two.
  const auto order = [](uint64_t& low, uint64_t& high) {
#if defined(__x86_64__)
    // Two conditional moves: compilers turn every portable form of this into a branch or a
    // longer chain of masks, and the whole sort waits on this chain.
    uint64_t copy;
    asm("movq %[low], %[copy]\n\t"
        "cmpq %[high], %[low]\n\t"
        "cmovaq %[high], %[low]\n\t"
        "cmovaq %[copy], %[high]"
        : [low] "+r"(low), [high] "+r"(high), [copy] "=&r"(copy)
        :
        : "cc");
#else
    const uint64_t mask = uint64_t{0} - static_cast<uint64_t>(low > high);
    const uint64_t swap = (low ^ high) & mask;
    low ^= swap;
    high ^= swap;
#endif
  };
  uint64_t last = keys[2];
  uint64_t second = keys[1];
  uint64_t third = keys[0];
  // Carries the word of place q past the last three: v then belongs at q - 3 or further down,
  // and third, second and last hold places q - 2, q - 1 and q. At q = 3 there is no place below
  // q - 3 to compare with, so that place is filled before the loop.
  const auto carry = [&](std::size_t q) {
    uint64_t v = wordAt(q);
    order(v, last);
    order(v, second);
    order(v, third);
    return v;
  };
  // below: the word at place q - 4, which is v of the place before unless that went further
  // down, when the word it passed moved up into its place.
  uint64_t below = carry(3);
  keys[0] = below;
  for (std::size_t q = 4; q < n; ++q) {
    const uint64_t v = carry(q);
    uint64_t* at = keys + (q - 3);
    if (v < below) [[unlikely]] {
      do {
        at[0] = at[-1];
        --at;
      } while (at != keys && v < at[-1]);
    } else {
      below = v;
    }
    *at = v;
  }
  keys[n - 3] = third;
  keys[n - 2] = second;
  keys[n - 1] = last;
}

void SweepPass::SortAlongX() {
  const uint64_t* const keys = order_.data();
  InsertInOrder([keys](std::size_t q) { return keys[q]; });
}

// The same sums as moving the discs, visited in the order of the last pass, so that the keys of
// the next one are made and put in order in the same loop.
void SweepPass::Move(CellOrder& cells, double dt) {
  const std::size_t n = cells.entries.size() - CellOrder::kSpareSlots;
  if (order_.size() != n + kPad) {
    // No pass has made an order for these slots yet.
    for (std::size_t k = 0; k < n; ++k) {
      DiscSlot& s = cells.entries[k];
      s.x = s.x + dt * s.vx;
      s.y = s.y + dt * s.vy;
    }
    movedValid_ = false;
    return;
  }
  wordOfSlot_.resize(n);
  movedFinite_ = MoveAndMakeWords(form_, cells.entries.data(), n, dt, wordOfSlot_.data());
  const uint64_t* const words = wordOfSlot_.data();
  const uint64_t* const keys = order_.data();
  InsertInOrder([words, keys](std::size_t q) { return words[keys[q] & kSlotMask]; });
  movedValid_ = true;
  movedGeneration_ = cells.generation;
}

// The keys of both axes in the sorted order (SweepKeys.cpp), then sentinels whose x key lies
// beyond the reach of every disc's, and the slots within reach of a wall.
void SweepPass::SpreadKeys(int32_t keyReach) {
  const std::size_t n = order_.size() - kPad;
  if (keyPairs_.size() != n + kPad) {
    // The sentinels past the last place are written here alone: the spreading writes places
    // below n only.
    keyX_.assign(n + kPad, std::numeric_limits<int32_t>::max());
    keyY_.assign(n + kPad, 0);
    keyPairs_.assign(n + kPad, 0x7fffu);  // the largest x key of 16 bits, y 0
    nearWall_.assign(n, 0);
  }
  nearWalls_ = SpreadWords(form_, order_.data(), n, keyReach, keyX_.data(), keyY_.data(),
                           keyPairs_.data(), nearWall_.data());
}

// A place's window is the run of places after it whose x keys lie within reach. Its first
// eight are always tested, four at a time in SSE2 (eight in AVX2, SweepWide.cpp, which lists
// the near places before the exact tests) and without a branch per test (a window holds some
// 3.5 discs with the window's coupled radius at any N), and the rest only while the keys stay
// within reach. The keys' box test can only err towards keeping a pair; a pair it keeps is
// rare (a few per cent of the tests), so the branch to the exact test is seldom taken.
template <class SumOfRadii>
void SweepPass::Sweep(const CellOrder& cells, int32_t keyReach, SumOfRadii sumOfRadii,
                      std::vector<uint64_t>& touching) {
  const std::size_t n = order_.size() - kPad;
  // Keys of 16 bits within reach differ by at most the reach in keys over 2^6, rounded up. The
  // sentinels' x key (32767) ends every window while that stays below a box unit.
  const int32_t pairReach = (keyReach + (1 << kPairShift) - 1) >> kPairShift;
  if (form_ == SweepForm::kAvx2 && pairReach < (kKeyMiddle >> kPairShift)) {
    const std::size_t count =
        ListNearPlacesByAvx2(keyPairs_.data(), n, pairReach, near_, nearMasks_);
    for (std::size_t e = 0; e < count; ++e) {
      const uint64_t entry = near_[e];
      KeepTouching(cells, NearEntryPlace(entry), NearEntryFirst(entry), NearEntryMask(entry),
                   sumOfRadii, touching);
    }
    return;
  }
  const int32_t* const xs = keyX_.data();
  const int32_t* const ys = keyY_.data();
#if FREEPATH_SSE2
  const __m128i reaches = _mm_set1_epi32(keyReach);
  const __m128i lows = _mm_set1_epi32(-keyReach);
#endif
  for (std::size_t k = 0; k < n; ++k) {
    const int32_t xk = xs[k];
    const int32_t yk = ys[k];
#if FREEPATH_SSE2
    const __m128i cx = _mm_set1_epi32(xk);
    const __m128i cy = _mm_set1_epi32(yk);
    // Bit b: place l + b is within reach on both axes. Along the order x keys only rise.
    const auto near = [&](std::size_t l) {
      const auto* const at = reinterpret_cast<const __m128i*>(xs + l);
      const auto* const atY = reinterpret_cast<const __m128i*>(ys + l);
      const __m128i dx = _mm_sub_epi32(_mm_loadu_si128(at), cx);
      const __m128i dy = _mm_sub_epi32(_mm_loadu_si128(atY), cy);
      const __m128i far =
          _mm_or_si128(_mm_cmpgt_epi32(dx, reaches),
                       _mm_or_si128(_mm_cmpgt_epi32(dy, reaches), _mm_cmplt_epi32(dy, lows)));
      return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(far))) ^ 15u;
    };
#else
    const auto nearOne = [&](std::size_t m) {
      return static_cast<unsigned>((xs[m] - xk <= keyReach) & (std::abs(ys[m] - yk) <= keyReach));
    };
    const auto near = [&](std::size_t l) {
      return nearOne(l) | nearOne(l + 1) << 1 | nearOne(l + 2) << 2 | nearOne(l + 3) << 3;
    };
#endif
    const unsigned hits = near(k + 1) | near(k + 5) << 4;
    if (hits != 0) KeepTouching(cells, k, k + 1, hits, sumOfRadii, touching);
    // The sentinels' keys end the window at the last place.
    for (std::size_t l = k + 9; xs[l] - xk <= keyReach; l += 4) {
      const unsigned more = near(l);
      if (more != 0) KeepTouching(cells, k, l, more, sumOfRadii, touching);
    }
  }
}

// The exact test of the all-pairs loop, on the slots' values: which of the two is the lower
// index changes only the signs of the differences, which the test does not see.
template <class SumOfRadii>
__attribute__((noinline)) void SweepPass::KeepTouching(const CellOrder& cells, std::size_t k,
                                                       std::size_t first, unsigned hits,
                                                       SumOfRadii sumOfRadii,
                                                       std::vector<uint64_t>& touching) {
  const DiscSlot* const slots = cells.entries.data();
  const auto slotK = static_cast<uint32_t>(order_[k] & kSlotMask);
  const DiscSlot& a = slots[slotK];
  for (; hits != 0; hits &= hits - 1) {
    const std::size_t l = first + static_cast<std::size_t>(__builtin_ctz(hits));
    const auto slotL = static_cast<uint32_t>(order_[l] & kSlotMask);
    const DiscSlot& b = slots[slotL];
    if (!Touching(b.x - a.x, b.y - a.y, sumOfRadii(a.disc, b.disc))) continue;
    touching.push_back(ContactFlags::Key(std::min(a.disc, b.disc), std::max(a.disc, b.disc)));
    touchingSlots_.push_back(static_cast<uint64_t>(slotK) << 32 | slotL);
  }
}
