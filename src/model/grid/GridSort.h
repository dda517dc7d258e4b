// The sorting steps of the grid pass: pair keys into (i, j) order, cell counts into starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts pair keys (i << 32 | j, both below n) into rising order; `scratch` is working storage
// kept by the caller so that a pass allocates nothing once it has grown.
void SortPairKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, std::size_t n);

// The same order, with payload[q] kept beside keys[q]: the pass sorts its pairs in contact by
// the discs' indices and still knows the slots where it found them. `scratch` as above.
void SortPairKeysCarrying(std::vector<uint64_t>& keys, std::vector<uint64_t>& payload,
                          std::vector<uint64_t>& scratch, std::size_t n);

// The same, faster where the lower indices seldom repeat among the keys: the pairs in contact
// of a large gas, or one thread's share of them.
void SortPairKeysByRowCarrying(std::vector<uint64_t>& keys, std::vector<uint64_t>& payload,
                               std::vector<uint64_t>& scratch, std::size_t n);

// Appends to `fresh` the payloads of the keys (rising) that `before` (rising) does not hold:
// the slots of the pairs in contact that were not in contact at the previous pass.
void AppendNewPairs(const std::vector<uint64_t>& before, const std::vector<uint64_t>& keys,
                    const std::vector<uint64_t>& payload, std::vector<uint64_t>& fresh);

// Replaces every entry by the sum of the entries up to it.
void RunningSum(std::vector<int32_t>& entries);
void RunningSum(int32_t* entries, std::size_t size);
