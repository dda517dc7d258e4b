// The sweep's keys: made by the move, spread into the arrays of the window tests.
#include "model/sweep/SweepKeys.h"

#include <cstdlib>

#include "model/Simd.h"
#include "model/sweep/SweepWide.h"

namespace {

// The places of a centre on lines of key units: monotone, floored, and clamped to the box's
// ends, so that they never lengthen nor shorten a distance by more than the flooring, and
// packed with the slot into one word. (v + 1) · 2^19 is rounded once (the scaling by a power
// of two is exact); a NaN becomes 0, and the pass is then handed to the plain loop anyway.
uint64_t WordOf(const DiscSlot& s, uint64_t slot) {
#if FREEPATH_SSE2
  // Both axes at once, with the same operations as one axis at a time.
  const __m128d v = _mm_loadu_pd(&s.x);
  const __m128d scaled = _mm_mul_pd(_mm_add_pd(v, _mm_set1_pd(1.0)), _mm_set1_pd(kKeyScale));
  const __m128d place = _mm_min_pd(_mm_max_pd(scaled, _mm_setzero_pd()), _mm_set1_pd(kKeyTop));
  const __m128i keys = _mm_cvttpd_epi32(place);
  const auto x = static_cast<uint64_t>(_mm_cvtsi128_si32(keys));
  const auto y = static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(keys, 1)));
#else
  const auto keyOf = [](double v) {
    double place = (v + 1) * kKeyScale;
    place = place > 0 ? place : 0;  // a NaN as well
    place = place < kKeyTop ? place : kKeyTop;
    return static_cast<uint64_t>(static_cast<int32_t>(place));
  };
  const uint64_t x = keyOf(s.x);
  const uint64_t y = keyOf(s.y);
#endif
  return x << kXShift | y << kYShift | slot;
}

// Moves every slot by dt of its velocity, with the same sums as moving the discs, and writes
// each slot's word (WordOf) at its slot; false if a moved centre is not finite (x - x is 0
// for every finite x and NaN otherwise).
bool MoveAndMakeWordsNarrow(DiscSlot* slots, std::size_t n, double dt, uint64_t* words) {
#if FREEPATH_SSE2
  // Both axes of a slot in one register (the same two roundings as one axis at a time), two
  // slots' words made together: the keys x | y << 32 in a 64-bit lane give x << 43 by one
  // shift and y << 22 by another and a mask of x's bits.
  const __m128d step = _mm_set1_pd(dt);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d scale = _mm_set1_pd(kKeyScale);
  const __m128d top = _mm_set1_pd(kKeyTop);
  const __m128d zero = _mm_setzero_pd();
  const __m128i above = _mm_set1_epi64x(static_cast<int64_t>(~kSlotMask));
  __m128d probes = zero;
  const auto keysOf = [&](DiscSlot& s) {
    const __m128d at = _mm_add_pd(_mm_loadu_pd(&s.x), _mm_mul_pd(step, _mm_loadu_pd(&s.vx)));
    _mm_storeu_pd(&s.x, at);
    probes = _mm_add_pd(probes, _mm_sub_pd(at, at));
    const __m128d scaled = _mm_mul_pd(_mm_add_pd(at, one), scale);
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(scaled, zero), top));
  };
  const auto wordsOf = [&](__m128i keys, __m128i slotPair) {
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi64(keys, kXShift),
                                     _mm_and_si128(_mm_srli_epi64(keys, 32 - kYShift), above)),
                        slotPair);
  };
  __m128i slotPair = _mm_set_epi64x(1, 0);
  const __m128i two = _mm_set1_epi64x(2);
  std::size_t k = 0;
  for (; k + 2 <= n; k += 2) {
    const __m128i keys = _mm_unpacklo_epi64(keysOf(slots[k]), keysOf(slots[k + 1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words + k), wordsOf(keys, slotPair));
    slotPair = _mm_add_epi64(slotPair, two);
  }
  if (k < n) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(words + k), wordsOf(keysOf(slots[k]), slotPair));
  }
  return _mm_movemask_pd(_mm_cmpeq_pd(probes, zero)) == 3;
#else
  double probe = 0;
  for (std::size_t k = 0; k < n; ++k) {
    DiscSlot& s = slots[k];
    s.x = s.x + dt * s.vx;
    s.y = s.y + dt * s.vy;
    probe += (s.x - s.x) + (s.y - s.y);
    words[k] = WordOf(s, k);
  }
  return probe == 0;
#endif
}

std::size_t SpreadWordsNarrow(const uint64_t* words, std::size_t n, int32_t keyReach, int32_t* xs,
                              int32_t* ys, int32_t* walls) {
  const int32_t band = kKeyMiddle - keyReach;
  std::size_t nearWalls = 0;
  std::size_t q = 0;
#if FREEPATH_SSE2
  // Four places at a time: the keys taken out of two pairs of words and packed, the wall test
  // made on all four, and only the listing of the slots place by place.
  const __m128i keyMask = _mm_set1_epi64x(static_cast<int64_t>(kKeyMask));
  const __m128i middle = _mm_set1_epi32(kKeyMiddle);
  const __m128i inside = _mm_set1_epi32(band - 1);
  const auto keysOf = [&](std::size_t at, int shift) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + at + 2));
    const __m128i a = _mm_and_si128(_mm_srli_epi64(low, shift), keyMask);
    const __m128i b = _mm_and_si128(_mm_srli_epi64(high, shift), keyMask);
    // The low halves of the four lanes, in order.
    return _mm_unpacklo_epi64(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)),
                              _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0)));
  };
  // |key - middle| >= band, as neither key - middle > band - 1 nor middle - key > band - 1.
  const auto atWall = [&](__m128i keys) {
    return _mm_or_si128(_mm_cmpgt_epi32(_mm_sub_epi32(keys, middle), inside),
                        _mm_cmpgt_epi32(_mm_sub_epi32(middle, keys), inside));
  };
  for (; q + 4 <= n; q += 4) {
    const __m128i x = keysOf(q, kXShift);
    const __m128i y = keysOf(q, kYShift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + q), x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + q), y);
    const auto walled = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(atWall(x), atWall(y)))));
    for (std::size_t b = 0; b < 4; ++b) {
      walls[nearWalls] = static_cast<int32_t>(words[q + b] & kSlotMask);
      nearWalls += (walled >> b) & 1u;
    }
  }
#endif
  for (; q < n; ++q) {
    const auto x = static_cast<int32_t>(words[q] >> kXShift);
    const auto y = static_cast<int32_t>((words[q] >> kYShift) & kKeyMask);
    xs[q] = x;
    ys[q] = y;
    walls[nearWalls] = static_cast<int32_t>(words[q] & kSlotMask);
    nearWalls += static_cast<std::size_t>((std::abs(x - kKeyMiddle) >= band) |
                                          (std::abs(y - kKeyMiddle) >= band));
  }
  return nearWalls;
}

}  // namespace

uint64_t WordOfSlot(const DiscSlot& s, uint64_t slot) {
  return WordOf(s, slot);
}

bool MoveAndMakeWords(SweepForm form, DiscSlot* slots, std::size_t n, double dt, uint64_t* words) {
  if (form == SweepForm::kAvx2) return MoveAndMakeWordsByAvx2(slots, n, dt, words);
  return MoveAndMakeWordsNarrow(slots, n, dt, words);
}

std::size_t SpreadWords(SweepForm form, const uint64_t* words, std::size_t n, int32_t keyReach,
                        int32_t* xs, int32_t* ys, uint32_t* pairs, int32_t* walls) {
  if (form == SweepForm::kAvx2) return SpreadWordsByAvx2(words, n, keyReach, xs, ys, pairs, walls);
  return SpreadWordsNarrow(words, n, keyReach, xs, ys, walls);
}
