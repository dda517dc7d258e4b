// The sorting steps of the grid pass: pair keys into (i, j) order, cell counts into starts.
#include "model/grid/GridSort.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/Simd.h"

namespace {

// Below this many pairs a comparison sort is cheaper than the radix passes.
constexpr std::size_t kRadixMinKeys = 2048;
constexpr int kRadixBits = 12;
// From this many pairs on (and below kRadixMinKeys) the keys are sorted by radix passes of
// narrower digits, whose 256 counts cost little beside so few keys: a comparison sort of the
// thousand or so pairs in contact that each thread of a large gas finds guesses wrong at about
// every other comparison.
constexpr std::size_t kNarrowRadixMinKeys = 256;
constexpr int kNarrowRadixBits = 8;

int BitsBelow(std::size_t n) {
  int bits = 1;
  while ((std::size_t{1} << bits) < n) ++bits;
  return bits;
}

// Stable sort of `keys` on their bits [low, high), kDigitBits a pass; `scratch` has
// keys.size().
template <int kDigitBits>
void RadixSortBits(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, int low, int high) {
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  std::array<uint32_t, kBuckets + 1> count;
  for (int shift = low; shift < high; shift += kDigitBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const uint64_t k : keys) ++count[((k >> shift) & (kBuckets - 1)) + 1];
    for (std::size_t b = 1; b <= kBuckets; ++b) count[b] += count[b - 1];
    for (const uint64_t k : keys) scratch[count[(k >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(scratch);
  }
}

// The radix passes with the digits that suit the count of keys.
void RadixSortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, int low, int high) {
  if (keys.size() < kRadixMinKeys) {
    RadixSortBits<kNarrowRadixBits>(keys, scratch, low, high);
  } else {
    RadixSortBits<kRadixBits>(keys, scratch, low, high);
  }
}

// At most this many keys are sorted by their ranks.
constexpr std::size_t kRankMaxKeys = 64;

// Distinct keys below 2^31, few of them: each goes to the place given by the count of keys below
// it, four comparisons to an SSE2 register and no branch to guess (a comparison sort of the
// twenty or so pairs in contact of a small gas guessed wrong at about every other comparison).
void SortByRank(uint64_t* keys, std::size_t count, uint64_t* out) {
  // Padded to whole registers with the largest key, which is never below another.
  alignas(16) std::array<int32_t, kRankMaxKeys + 4> words{};
  for (std::size_t q = 0; q < count; ++q) words[q] = static_cast<int32_t>(keys[q]);
  const std::size_t padded = (count + 3) & ~std::size_t{3};
  for (std::size_t q = count; q < padded; ++q) words[q] = INT32_MAX;
  for (std::size_t a = 0; a < count; ++a) {
    const int32_t key = words[a];
#if FREEPATH_SSE2
    const __m128i mine = _mm_set1_epi32(key);
    __m128i below = _mm_setzero_si128();
    for (std::size_t b = 0; b < padded; b += 4) {
      const __m128i other = _mm_load_si128(reinterpret_cast<const __m128i*>(words.data() + b));
      below = _mm_sub_epi32(below, _mm_cmpgt_epi32(mine, other));  // -1 for each key below
    }
    below = _mm_add_epi32(below, _mm_shuffle_epi32(below, _MM_SHUFFLE(1, 0, 3, 2)));
    below = _mm_add_epi32(below, _mm_shuffle_epi32(below, _MM_SHUFFLE(2, 3, 0, 1)));
    const auto rank = static_cast<std::size_t>(_mm_cvtsi128_si32(below));
#else
    std::size_t rank = 0;
    for (std::size_t b = 0; b < padded; ++b) rank += static_cast<std::size_t>(words[b] < key);
#endif
    out[rank] = keys[a];
  }
}

}  // namespace

// Sorts pair keys (i << 32 | j, both below n) into rising order. A comparison sort guesses
// wrong at about every other comparison; for the tens of thousands of pairs in contact in a
// large run, a radix sort of the keys packed into 2·log2(n) bits has no branch to guess.
void SortPairKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, std::size_t n) {
  if (keys.size() < kNarrowRadixMinKeys) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  const int bits = BitsBelow(n);
  const uint64_t low = (uint64_t{1} << bits) - 1;
  for (uint64_t& k : keys) k = ((k >> 32) << bits) | (k & low);
  scratch.resize(keys.size());
  RadixSortKeys(keys, scratch, 0, 2 * bits);
  for (uint64_t& k : keys) k = ((k >> bits) << 32) | (k & low);
}

namespace {

// Packs each pair key (i << 32 | j, both below 2^bits) with its place q in the list into one
// word, (i, j, q), q in the low placeBits bits.
void PackWithPlaces(std::vector<uint64_t>& keys, int bits, int placeBits) {
  const uint64_t low = (uint64_t{1} << bits) - 1;
  for (std::size_t q = 0; q < keys.size(); ++q) {
    const uint64_t k = keys[q];
    keys[q] = ((((k >> 32) << bits) | (k & low)) << placeBits) | q;
  }
}

// Unpacks the sorted words of PackWithPlaces into their keys, and puts each key's payload
// beside it by its old place; `scratch` holds at least keys.size() entries.
void UnpackCarrying(std::vector<uint64_t>& keys, std::vector<uint64_t>& payload,
                    std::vector<uint64_t>& scratch, int bits, int placeBits) {
  const uint64_t low = (uint64_t{1} << bits) - 1;
  const uint64_t placeMask = (uint64_t{1} << placeBits) - 1;
  const std::size_t count = keys.size();
  for (std::size_t q = 0; q < count; ++q) {
    const uint64_t word = keys[q];
    scratch[q] = payload[static_cast<std::size_t>(word & placeMask)];
    const uint64_t pair = word >> placeBits;
    keys[q] = ((pair >> bits) << 32) | (pair & low);
  }
  // Copied rather than swapped: the payload keeps the room its owner gave it.
  std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count), payload.begin());
}

}  // namespace

// Each key is packed with its place in the list into one word, (i, j, place), and the words
// sorted: the places then say where each key's payload was. Keys are distinct, so the place
// never decides the order.
void SortPairKeysCarrying(std::vector<uint64_t>& keys, std::vector<uint64_t>& payload,
                          std::vector<uint64_t>& scratch, std::size_t n) {
  const std::size_t count = keys.size();
  const int bits = BitsBelow(n);
  const int placeBits = BitsBelow(count);
  // Doubling, so that the scratch stops growing once it holds the run's most pairs in contact.
  if (scratch.capacity() < count) scratch.reserve(2 * count);
  scratch.resize(count);
  if (2 * bits + placeBits > 64) {
    // Beyond any gas that fits in memory with room for its pairs; kept correct all the same.
    std::vector<std::size_t> order(count);
    for (std::size_t q = 0; q < count; ++q) order[q] = q;
    std::sort(order.begin(), order.end(),
              [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    for (std::size_t q = 0; q < count; ++q) scratch[q] = keys[order[q]];
    keys.swap(scratch);
    for (std::size_t q = 0; q < count; ++q) scratch[q] = payload[order[q]];
    std::copy(scratch.begin(), scratch.end(), payload.begin());
    return;
  }
  PackWithPlaces(keys, bits, placeBits);
  if (count <= kRankMaxKeys && 2 * bits + placeBits < 31) {
    SortByRank(keys.data(), count, scratch.data());
    std::copy(scratch.begin(), scratch.end(), keys.begin());
  } else if (count < kNarrowRadixMinKeys) {
    std::sort(keys.begin(), keys.end());
  } else {
    RadixSortKeys(keys, scratch, placeBits, placeBits + 2 * bits);
  }
  UnpackCarrying(keys, payload, scratch, bits, placeBits);
}

// Rows of at most this many bits are sorted in two radix passes by SortPairKeysByRowCarrying.
constexpr int kRowMaxBits = 24;

// Sorts `words` on their bits [low, low + 2 * digitBits), digitBits at most 12, in two stable
// passes whose counts are taken in one read.
void RadixSortTwoDigits(std::vector<uint64_t>& words, std::vector<uint64_t>& scratch, int low,
                        int digitBits) {
  constexpr std::size_t kMaxBuckets = std::size_t{1} << 12;
  const std::size_t buckets = std::size_t{1} << digitBits;
  const uint64_t mask = buckets - 1;
  std::array<uint32_t, kMaxBuckets + 1> lowCount;
  std::array<uint32_t, kMaxBuckets + 1> highCount;
  std::fill(lowCount.begin(), lowCount.begin() + static_cast<std::ptrdiff_t>(buckets) + 1, 0);
  std::fill(highCount.begin(), highCount.begin() + static_cast<std::ptrdiff_t>(buckets) + 1, 0);
  for (const uint64_t w : words) {
    ++lowCount[((w >> low) & mask) + 1];
    ++highCount[((w >> (low + digitBits)) & mask) + 1];
  }
  for (std::size_t b = 1; b <= buckets; ++b) {
    lowCount[b] += lowCount[b - 1];
    highCount[b] += highCount[b - 1];
  }
  for (const uint64_t w : words) scratch[lowCount[(w >> low) & mask]++] = w;
  for (const uint64_t w : scratch) words[highCount[(w >> (low + digitBits)) & mask]++] = w;
}

// Sorting on the rows alone takes half the radix passes of sorting on both indices. A row
// rarely holds two pairs of one thread's share (a gas of 100 000 discs has some 15 000 pairs in
// contact, one for every six or seven rows), so the rows' few pairs out of order are put right
// by insertion afterwards, past a branch that is nearly always guessed right.
void SortPairKeysByRowCarrying(std::vector<uint64_t>& keys, std::vector<uint64_t>& payload,
                               std::vector<uint64_t>& scratch, std::size_t n) {
  const std::size_t count = keys.size();
  const int bits = BitsBelow(n);
  const int placeBits = BitsBelow(count);
  if (count < kNarrowRadixMinKeys || bits > kRowMaxBits || 2 * bits + placeBits > 64) {
    SortPairKeysCarrying(keys, payload, scratch, n);
    return;
  }
  if (scratch.capacity() < count) scratch.reserve(2 * count);
  scratch.resize(count);
  PackWithPlaces(keys, bits, placeBits);
  // The row's bits are the highest; a digit that reaches beyond them reads zeros.
  RadixSortTwoDigits(keys, scratch, placeBits + bits, (bits + 1) / 2);
  uint64_t* const words = keys.data();
  for (std::size_t q = 1; q < count; ++q) {
    const uint64_t word = words[q];
    if (!(word < words[q - 1])) continue;
    std::size_t at = q;
    do {
      words[at] = words[at - 1];
      --at;
    } while (at > 0 && word < words[at - 1]);
    words[at] = word;
  }
  UnpackCarrying(keys, payload, scratch, bits, placeBits);
}

// Both lists rise and hold no repeats, so one step of the merge moves past the key, the
// earlier pair or both, by the outcomes of two comparisons: every key is written and kept by
// advancing the count by whether it is new, with no branch to guess per pair (a branch that
// asks whether a pair is new is wrong about half the time, new and old contacts interleave).
void AppendNewPairs(const std::vector<uint64_t>& before, const std::vector<uint64_t>& keys,
                    const std::vector<uint64_t>& payload, std::vector<uint64_t>& fresh) {
  if (keys.empty()) return;
  // A part's keys start anywhere in the previous list.
  auto b = static_cast<std::size_t>(std::lower_bound(before.begin(), before.end(), keys.front()) -
                                    before.begin());
  const std::size_t kept = fresh.size();
  const std::size_t count = keys.size();
  // Room for every key to be new; doubling, so that the list stops growing once it holds the
  // run's largest count.
  if (fresh.capacity() < kept + count) fresh.reserve(2 * (kept + count));
  fresh.resize(kept + count);
  uint64_t* const out = fresh.data() + kept;
  const uint64_t* const old = before.data();
  const std::size_t oldCount = before.size();
  std::size_t added = 0;
  std::size_t q = 0;
  while (q < count && b < oldCount) {
    const uint64_t key = keys[q];
    const uint64_t earlier = old[b];
    out[added] = payload[q];
    added += static_cast<std::size_t>(key < earlier);  // new: the earlier list has passed it
    q += static_cast<std::size_t>(key <= earlier);
    b += static_cast<std::size_t>(earlier <= key);
  }
  for (; q < count; ++q) out[added++] = payload[q];  // beyond the earlier list: all new
  fresh.resize(kept + added);
}

// Replaces every entry by the sum of the entries up to it, four at a time where SSE2 is there:
// with some five cells per disc this loop would otherwise cost more instructions than the
// binning itself. The running sum stays in a register, so no step waits for a store.
void RunningSum(std::vector<int32_t>& entries) {
  RunningSum(entries.data(), entries.size());
}

void RunningSum(int32_t* const first, const std::size_t size) {
  std::size_t k = 0;
  int32_t sum = 0;
#if FREEPATH_SSE2
  // Four registers at a time: each summed within itself independently, then the sum so far
  // carried into all four, so that the chain of additions that waits on the previous block is
  // two steps for sixteen entries instead of two for every four (the grid's counts, some
  // 333 000 at 10^5 discs, were summed at the latency of that chain).
  const auto within = [](__m128i v) {
    v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    return _mm_add_epi32(v, _mm_slli_si128(v, 8));
  };
  const auto last = [](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)); };
  __m128i carry = _mm_setzero_si128();
  for (; k + 16 <= size; k += 16) {
    auto* const at = reinterpret_cast<__m128i*>(first + k);
    const __m128i v0 = within(_mm_loadu_si128(at));
    __m128i v1 = within(_mm_loadu_si128(at + 1));
    __m128i v2 = within(_mm_loadu_si128(at + 2));
    __m128i v3 = within(_mm_loadu_si128(at + 3));
    v1 = _mm_add_epi32(v1, last(v0));
    v3 = _mm_add_epi32(v3, last(v2));
    v2 = _mm_add_epi32(v2, last(v1));
    v3 = _mm_add_epi32(v3, last(v1));
    _mm_storeu_si128(at, _mm_add_epi32(v0, carry));
    _mm_storeu_si128(at + 1, _mm_add_epi32(v1, carry));
    _mm_storeu_si128(at + 2, _mm_add_epi32(v2, carry));
    const __m128i v3Carried = _mm_add_epi32(v3, carry);
    _mm_storeu_si128(at + 3, v3Carried);
    carry = last(v3Carried);
  }
  for (; k + 4 <= size; k += 4) {
    auto* const at = reinterpret_cast<__m128i*>(first + k);
    __m128i v = _mm_loadu_si128(at);
    v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
    v = _mm_add_epi32(v, carry);
    _mm_storeu_si128(at, v);
    carry = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
  }
  sum = _mm_cvtsi128_si32(carry);
#endif
  for (; k < size; ++k) {
    sum += first[k];
    first[k] = sum;
  }
}
