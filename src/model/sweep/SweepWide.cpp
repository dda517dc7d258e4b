// The sweep's loops in AVX2, and the forms of them this processor can run.
#include "model/sweep/SweepWide.h"

#include <algorithm>
#include <cstdlib>

#include "model/Simd.h"
#include "model/sweep/SweepKeys.h"

#if FREEPATH_AVX2_DISPATCH
#include <immintrin.h>
#endif

namespace {

#if FREEPATH_AVX2_DISPATCH
// The entries of near places, written and kept by advancing the count by whether the mask has
// a bit set: a mask with one is too irregular for a branch on it to be guessed. The list grows
// while fewer places are left than there are places, so that it never runs out.
class NearList {
 public:
  NearList(std::vector<uint64_t>& near, std::size_t n) : near_(near), room_(n + 1) {
    if (near_.size() < room_) near_.resize(room_);
    at_ = near_.data();
    end_ = at_ + near_.size();
  }
  void Add(uint64_t entry, unsigned mask) {
    if (static_cast<std::size_t>(end_ - at_) <= room_) Grow();
    *at_ = entry | mask;
    at_ += mask != 0 ? 1 : 0;
  }
  std::size_t Count() const { return static_cast<std::size_t>(at_ - near_.data()); }

 private:
  void Grow() {
    const std::size_t count = Count();
    near_.resize(2 * near_.size());
    at_ = near_.data() + count;
    end_ = near_.data() + near_.size();
  }
  std::vector<uint64_t>& near_;
  std::size_t room_;
  uint64_t* at_ = nullptr;
  uint64_t* end_ = nullptr;
};
#endif

std::vector<SweepForm> FormsOfThisMachine() {
#if !FREEPATH_SSE2
  return {SweepForm::kScalar};
#elif FREEPATH_AVX2_DISPATCH
  if (__builtin_cpu_supports("avx2")) return {SweepForm::kSse2, SweepForm::kAvx2};
  return {SweepForm::kSse2};
#else
  return {SweepForm::kSse2};
#endif
}

}  // namespace

const std::vector<SweepForm>& AvailableSweepForms() {
  static const std::vector<SweepForm> forms = FormsOfThisMachine();
  return forms;
}

#if FREEPATH_AVX2_DISPATCH
// A window's first eight places are always tested (a window holds some 3.5 places with the
// window's coupled radius at any N), the rest only for the places whose ninth is still within
// reach on x, found eight places at a time; along the order x keys only rise, so x is tested on
// one side, and |dy| is the lanes' absolute value (keys lie within 0 .. 2^20, so no difference
// overflows). The first run's mask is stored at its place, whatever it holds, and the places
// with a mask are listed afterwards 32 at a time: a store to a place that moved with each kept
// mask cost more than the tests. The loop of the first runs holds nothing else, so that it
// keeps every value in a register. Written without helpers that take vectors, which GCC passes
// through the stack unless they are inlined.
__attribute__((target("avx2"))) std::size_t ListNearPlacesByAvx2(const uint32_t* pairs,
                                                                 std::size_t n, int32_t pairReach,
                                                                 std::vector<uint64_t>& near,
                                                                 std::vector<uint8_t>& masks) {
  NearList list(near, n);
  if (masks.size() < n + 32) masks.resize(n + 32);
  uint8_t* const maskAt = masks.data();
  // |d| <= reach as reach + 1 > |d| on both halves of a lane, then both halves at once.
  const __m256i beyond = _mm256_set1_epi16(static_cast<int16_t>(pairReach + 1));
  const __m256i both = _mm256_set1_epi32(-1);
  for (std::size_t k = 0; k < n; ++k) {
    // Broadcast straight from memory: a load alone, where a broadcast from a general register
    // takes two operations of the vector unit.
    const __m256i centre = _mm256_broadcastd_epi32(_mm_loadu_si32(pairs + k));
    const __m256i firstD = _mm256_abs_epi16(_mm256_sub_epi16(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + k + 1)), centre));
    maskAt[k] = static_cast<uint8_t>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_cmpgt_epi16(beyond, firstD), both))));
  }
  // The places whose window runs past its first eight: x key at k + 9 within reach of k's.
  const __m256i lowHalf = _mm256_set1_epi32(0xffff);
  const __m256i beyondX = _mm256_set1_epi32(pairReach + 1);
  for (std::size_t k0 = 0; k0 < n; k0 += 8) {
    const __m256i xk =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + k0)), lowHalf);
    const __m256i xl = _mm256_and_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + k0 + 9)), lowHalf);
    auto longer = static_cast<unsigned>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_cmpgt_epi32(beyondX, _mm256_sub_epi32(xl, xk)))));
    if (n - k0 < 8) longer &= (1u << (n - k0)) - 1;  // the sentinels' places have no window
    for (; longer != 0; longer &= longer - 1) {
      const std::size_t k = k0 + static_cast<std::size_t>(__builtin_ctz(longer));
      const uint32_t pk = pairs[k];
      const auto x = static_cast<int32_t>(pk & 0xffffu);
      const __m256i centre = _mm256_set1_epi32(static_cast<int32_t>(pk));
      // The sentinels' keys end the window at the last place.
      for (std::size_t l = k + 9; static_cast<int32_t>(pairs[l] & 0xffffu) - x <= pairReach;
           l += 8) {
        const __m256i d = _mm256_abs_epi16(_mm256_sub_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + l)), centre));
        list.Add(NearEntry(k, l, 0),
                 static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(
                     _mm256_cmpeq_epi32(_mm256_cmpgt_epi16(beyond, d), both)))));
      }
    }
  }
  // The first runs with a near place, 32 masks at a time (those past the last place cleared).
  std::fill(maskAt + n, maskAt + n + 32, uint8_t{0});
  for (std::size_t k0 = 0; k0 < n; k0 += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(maskAt + k0));
    auto any = ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_setzero_si256())));
    for (; any != 0; any &= any - 1) {
      const std::size_t k = k0 + static_cast<std::size_t>(__builtin_ctz(any));
      list.Add(NearEntry(k, k + 1, 0), maskAt[k]);
    }
  }
  return list.Count();
}

// Two slots' centres and velocities to a register (the same roundings as one axis at a time:
// no FMA), the keys of four slots packed into one register of 64-bit lanes x | y << 32, which
// two shifts and a mask turn into four words at once, as in the SSE2 form.
__attribute__((target("avx2"))) bool MoveAndMakeWordsByAvx2(DiscSlot* slots, std::size_t n,
                                                            double dt, uint64_t* words) {
  const __m256d step = _mm256_set1_pd(dt);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d scale = _mm256_set1_pd(kKeyScale);
  const __m256d top = _mm256_set1_pd(static_cast<double>(kKeyTop));
  const __m256d zero = _mm256_setzero_pd();
  const __m256i above = _mm256_set1_epi64x(static_cast<int64_t>(~kSlotMask));
  __m256d probes = zero;
  __m256i slotsAt = _mm256_set_epi64x(3, 2, 1, 0);
  const __m256i four = _mm256_set1_epi64x(4);
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    __m128i keys[2];
    for (std::size_t h = 0; h < 2; ++h) {
      DiscSlot& a = slots[k + 2 * h];
      DiscSlot& b = slots[k + 2 * h + 1];
      const __m256d at0 =
          _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a.x)), _mm_loadu_pd(&b.x), 1);
      const __m256d v =
          _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a.vx)), _mm_loadu_pd(&b.vx), 1);
      const __m256d at = _mm256_add_pd(at0, _mm256_mul_pd(step, v));
      _mm_storeu_pd(&a.x, _mm256_castpd256_pd128(at));
      _mm_storeu_pd(&b.x, _mm256_extractf128_pd(at, 1));
      probes = _mm256_add_pd(probes, _mm256_sub_pd(at, at));
      const __m256d scaled = _mm256_mul_pd(_mm256_add_pd(at, one), scale);
      keys[h] = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(scaled, zero), top));
    }
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(keys[0]), keys[1], 1);
    const __m256i word = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi64(both, kXShift),
                        _mm256_and_si256(_mm256_srli_epi64(both, 32 - kYShift), above)),
        slotsAt);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + k), word);
    slotsAt = _mm256_add_epi64(slotsAt, four);
  }
  __m128d probe = _mm_add_pd(_mm256_castpd256_pd128(probes), _mm256_extractf128_pd(probes, 1));
  for (; k < n; ++k) {
    DiscSlot& a = slots[k];
    const __m128d at =
        _mm_add_pd(_mm_loadu_pd(&a.x), _mm_mul_pd(_mm_set1_pd(dt), _mm_loadu_pd(&a.vx)));
    _mm_storeu_pd(&a.x, at);
    probe = _mm_add_pd(probe, _mm_sub_pd(at, at));
    const __m128d scaled = _mm_mul_pd(_mm_add_pd(at, _mm_set1_pd(1.0)), _mm_set1_pd(kKeyScale));
    const __m128i key = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(scaled, _mm_setzero_pd()),
                                                    _mm_set1_pd(static_cast<double>(kKeyTop))));
    const uint64_t x = static_cast<uint32_t>(_mm_cvtsi128_si32(key));
    const uint64_t y = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(key, 1)));
    words[k] = x << kXShift | y << kYShift | k;
  }
  return _mm_movemask_pd(_mm_cmpeq_pd(probe, _mm_setzero_pd())) == 3;
}
namespace {

// For each mask of eight places, the places of its set bits first, rising: the permutation
// that packs the slots at the walls to the front of a register.
struct PackOrder {
  int32_t lanes[256][8];
};

constexpr PackOrder MakePackOrder() {
  PackOrder order{};
  for (int mask = 0; mask < 256; ++mask) {
    int count = 0;
    for (int b = 0; b < 8; ++b) {
      if ((mask >> b & 1) != 0) order.lanes[mask][count++] = b;
    }
    for (int rest = count; rest < 8; ++rest) order.lanes[mask][rest] = 0;
  }
  return order;
}

constexpr PackOrder kPackOrder = MakePackOrder();

}  // namespace

// SpreadWords eight places at a time: the keys and slots of two runs of four words packed into
// one register each, the wall test made on all eight, and the slots at a wall packed to the
// front of a register by the mask's permutation and written at once (walls has room: no more
// slots are listed than places read).
__attribute__((target("avx2"))) std::size_t SpreadWordsByAvx2(const uint64_t* words, std::size_t n,
                                                              int32_t keyReach, int32_t* xs,
                                                              int32_t* ys, uint32_t* pairs,
                                                              int32_t* walls) {
  const int32_t band = kKeyMiddle - keyReach;
  const __m256i keyMask = _mm256_set1_epi64x(static_cast<int64_t>(kKeyMask));
  const __m256i slotMask = _mm256_set1_epi64x(static_cast<int64_t>(kSlotMask));
  const __m256i middle = _mm256_set1_epi32(kKeyMiddle);
  const __m256i inside = _mm256_set1_epi32(band - 1);
  // The low halves of the four 64-bit lanes, in order, in the lower 128 bits.
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  std::size_t nearWalls = 0;
  std::size_t q = 0;
  for (; q + 8 <= n; q += 8) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + q));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + q + 4));
    const __m256i x = _mm256_permute2x128_si256(
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(low, kXShift), lowHalves),
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(high, kXShift), lowHalves), 0x20);
    const __m256i y = _mm256_permute2x128_si256(
        _mm256_permutevar8x32_epi32(_mm256_and_si256(_mm256_srli_epi64(low, kYShift), keyMask),
                                    lowHalves),
        _mm256_permutevar8x32_epi32(_mm256_and_si256(_mm256_srli_epi64(high, kYShift), keyMask),
                                    lowHalves),
        0x20);
    const __m256i slots = _mm256_permute2x128_si256(
        _mm256_permutevar8x32_epi32(_mm256_and_si256(low, slotMask), lowHalves),
        _mm256_permutevar8x32_epi32(_mm256_and_si256(high, slotMask), lowHalves), 0x20);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs + q), x);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ys + q), y);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + q),
                        _mm256_or_si256(_mm256_srli_epi32(x, kPairShift),
                                        _mm256_slli_epi32(_mm256_srli_epi32(y, kPairShift), 16)));
    // |key - middle| >= band, as neither key - middle > band - 1 nor middle - key > band - 1.
    const __m256i walled =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(_mm256_sub_epi32(x, middle), inside),
                                        _mm256_cmpgt_epi32(_mm256_sub_epi32(middle, x), inside)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_sub_epi32(y, middle), inside),
                                        _mm256_cmpgt_epi32(_mm256_sub_epi32(middle, y), inside)));
    const auto mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(walled)));
    const __m256i order =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPackOrder.lanes[mask]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(walls + nearWalls),
                        _mm256_permutevar8x32_epi32(slots, order));
    nearWalls += static_cast<std::size_t>(__builtin_popcount(mask));
  }
  for (; q < n; ++q) {
    const auto x = static_cast<int32_t>(words[q] >> kXShift);
    const auto y = static_cast<int32_t>((words[q] >> kYShift) & kKeyMask);
    xs[q] = x;
    ys[q] = y;
    pairs[q] = static_cast<uint32_t>(x >> kPairShift) | static_cast<uint32_t>(y >> kPairShift)
                                                            << 16;
    walls[nearWalls] = static_cast<int32_t>(words[q] & kSlotMask);
    nearWalls += static_cast<std::size_t>((std::abs(x - kKeyMiddle) >= band) |
                                          (std::abs(y - kKeyMiddle) >= band));
  }
  return nearWalls;
}
#else
std::size_t ListNearPlacesByAvx2(const uint32_t* /*pairs*/, std::size_t /*n*/,
                                 int32_t /*pairReach*/, std::vector<uint64_t>& /*near*/,
                                 std::vector<uint8_t>& /*masks*/) {
  // Never called: AvailableSweepForms() offers no AVX2 form in this build.
  std::abort();
}

bool MoveAndMakeWordsByAvx2(DiscSlot* /*slots*/, std::size_t /*n*/, double /*dt*/,
                            uint64_t* /*words*/) {
  std::abort();  // as above
}

std::size_t SpreadWordsByAvx2(const uint64_t* /*words*/, std::size_t /*n*/, int32_t /*keyReach*/,
                              int32_t* /*xs*/, int32_t* /*ys*/, uint32_t* /*pairs*/,
                              int32_t* /*walls*/) {
  std::abort();  // as above
}
#endif
