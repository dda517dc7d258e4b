// The integer keys of the sweep along x: their units, their word, and the loops that make them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/DiscList.h"
#include "model/sweep/SweepWide.h"

// Key units per box unit: 2^19, so that a key of the box (0 to 2^20) takes 21 bits and a
// word holds the keys of both axes and the slot: x << 43 | y << 22 | slot. A pair is proposed
// by keys up to 2^-18 further apart than the reach, which no gas in reach of this pass notices.
inline constexpr double kKeyScale = 524288.0;
inline constexpr int32_t kKeyTop = int32_t{1} << 20;  // the key of the box's upper end
inline constexpr int32_t kKeyMiddle = kKeyTop / 2;
inline constexpr int kXShift = 43;
inline constexpr int kYShift = 22;
inline constexpr uint64_t kSlotMask = (uint64_t{1} << kYShift) - 1;
// The window tests in AVX2 take both keys of a place in one 32-bit lane, 16 bits each: the
// keys shifted down by this, 2^13 to a box unit (0 to 2^14 over the box).
inline constexpr int kPairShift = 6;
inline constexpr uint64_t kKeyMask = (uint64_t{1} << (kXShift - kYShift)) - 1;

// The word of a slot's centre (x << 43 | y << 22 | slot), its keys floored and clamped to the
// box's ends.
uint64_t WordOfSlot(const DiscSlot& s, uint64_t slot);

// Moves slots 0 .. n - 1 by dt of their velocities, with the same sums as moving the discs, and
// writes each slot's word at its slot in `words`; false if a moved centre is not finite.
bool MoveAndMakeWords(SweepForm form, DiscSlot* slots, std::size_t n, double dt, uint64_t* words);

// Writes the x and y keys of words[0 .. n - 1] into xs and ys, and the slots within keyReach
// of a wall in keys (a wall fires only for a centre within a radius of it or beyond it) into
// walls, rising; returns their count.
std::size_t SpreadWords(SweepForm form, const uint64_t* words, std::size_t n, int32_t keyReach,
                        int32_t* xs, int32_t* ys, uint32_t* pairs, int32_t* walls);
