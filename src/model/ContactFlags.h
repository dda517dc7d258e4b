// Contact flags of disc pairs, stored as the sorted list of the pairs whose flag is true.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// Behaves as the N x N matrix of booleans of which only the cells with row < column are used,
// all false at construction. Only the true cells are kept, as keys that sort in row-major
// order; a disc rarely touches more than a few others, so 100 000 discs take a few hundred
// kilobytes instead of the matrix's ten gigabytes.
class ContactFlags {
 public:
  explicit ContactFlags(int32_t n) : n_(n) {}

  int32_t Size() const { return n_; }

  // Rising keys are pairs in (row, column) order.
  static uint64_t Key(int32_t i, int32_t j) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
  }
  static int32_t RowOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }
  static int32_t ColumnOf(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }

  bool Get(int32_t i, int32_t j) const {
    assert(0 <= i && i < j && j < n_);
    return std::binary_search(pairs_.begin(), pairs_.end(), Key(i, j));
  }

  void Set(int32_t i, int32_t j, bool value) {
    assert(0 <= i && i < j && j < n_);
    if (pairs_.empty() && !value) return;  // the common case of a pair that is apart
    const uint64_t key = Key(i, j);
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), key);
    const bool present = at != pairs_.end() && *at == key;
    if (value && !present) {
      pairs_.insert(at, key);
    } else if (!value && present) {
      pairs_.erase(at);
    }
  }

  // The keys of the true cells, rising.
  const std::vector<uint64_t>& Pairs() const { return pairs_; }

  // Makes exactly the pairs in `pairs` (rising keys, no repeats) true. The previous list's
  // storage goes back in `pairs`, with unspecified contents, so that a pass that fills it again
  // allocates nothing once it has grown to the run's largest count of contacts.
  void Swap(std::vector<uint64_t>& pairs) {
    assert(std::is_sorted(pairs.begin(), pairs.end()));
    pairs_.swap(pairs);
  }

  std::size_t CountSet() const { return pairs_.size(); }

 private:
  int32_t n_;
  std::vector<uint64_t> pairs_;
};
