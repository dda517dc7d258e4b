// The sweep's loops in AVX2, chosen at run time where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/DiscList.h"
#include "model/Simd.h"

// Every form proposes the same pairs; a wider one only tests more places at once.
enum class SweepForm : uint8_t {
  kScalar,  // built where SSE2 is missing or FREEPATH_SCALAR_ONLY is set
  kSse2,    // four places to a 128-bit register
  kAvx2,    // eight places to a 256-bit register, where the processor has AVX2
};

// Whether the AVX2 form is compiled: for x86-64 by GCC or Clang, beside the SSE2 form, and
// called only on a processor that has AVX2 (the rest of the build targets baseline x86-64).
#if FREEPATH_SSE2 && defined(__x86_64__) && defined(__GNUC__)
#define FREEPATH_AVX2_DISPATCH 1
#else
#define FREEPATH_AVX2_DISPATCH 0
#endif

// The forms this build can run on this processor, the fastest last.
const std::vector<SweepForm>& AvailableSweepForms();

// An entry of the list of near places: place k against places first .. first + 7, bit b of
// the mask set when place first + b lies within reach of k on both axes. k and first name at
// most 2^22 places (SweepPass::kMaxDiscs).
inline uint64_t NearEntry(std::size_t k, std::size_t first, unsigned mask) {
  return static_cast<uint64_t>(k) << 32 | static_cast<uint64_t>(first) << 8 | mask;
}
inline std::size_t NearEntryPlace(uint64_t entry) {
  return static_cast<std::size_t>(entry >> 32);
}
inline std::size_t NearEntryFirst(uint64_t entry) {
  return static_cast<std::size_t>((entry >> 8) & 0xffffffu);
}
inline unsigned NearEntryMask(uint64_t entry) {
  return static_cast<unsigned>(entry & 0xffu);
}

// Tests every place k < n against the places after it whose x keys lie within keyReach of its
// own (xs rising, followed by at least 16 sentinels whose x keys lie beyond every place's
// reach), on both axes, and writes an entry for each run of eight places with a place near k
// into `near` (grown when full), in no particular order; `masks` is its scratch. Returns the
// count of entries. Only for SweepForm::kAvx2, when AvailableSweepForms() offers it.
std::size_t ListNearPlacesByAvx2(const uint32_t* pairs, std::size_t n, int32_t pairReach,
                                 std::vector<uint64_t>& near, std::vector<uint8_t>& masks);
// MoveAndMakeWords (SweepKeys.h) four slots at a time, with the same sums. Only for
// SweepForm::kAvx2, when AvailableSweepForms() offers it.
bool MoveAndMakeWordsByAvx2(DiscSlot* slots, std::size_t n, double dt, uint64_t* words);

// SpreadWords (SweepKeys.h) eight places at a time, the same keys and the same list of slots at
// the walls. Only for SweepForm::kAvx2, when AvailableSweepForms() offers it.
std::size_t SpreadWordsByAvx2(const uint64_t* words, std::size_t n, int32_t keyReach, int32_t* xs,
                              int32_t* ys, uint32_t* pairs, int32_t* walls);
