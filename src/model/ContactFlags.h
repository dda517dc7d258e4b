// Contact flags of disc pairs, stored per disc so that their size follows the pairs in contact.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// Behaves as the N x N matrix of booleans of which only the cells with row < column are used,
// all false at construction. Row i holds the columns j > i whose flag is true, in rising order;
// a disc rarely touches more than a few others, so a row is a handful of integers at most and
// 100 000 discs take a few megabytes instead of the matrix's ten gigabytes.
class ContactFlags {
 public:
  explicit ContactFlags(int32_t n) : rows_(static_cast<std::size_t>(n)) {}

  int32_t Size() const { return static_cast<int32_t>(rows_.size()); }

  bool Get(int32_t i, int32_t j) const {
    assert(0 <= i && i < j && j < Size());
    const std::vector<int32_t>& row = rows_[static_cast<std::size_t>(i)];
    return std::binary_search(row.begin(), row.end(), j);
  }

  void Set(int32_t i, int32_t j, bool value) {
    assert(0 <= i && i < j && j < Size());
    std::vector<int32_t>& row = rows_[static_cast<std::size_t>(i)];
    if (row.empty() && !value) return;  // the common case of a pair that is apart
    auto at = std::lower_bound(row.begin(), row.end(), j);
    const bool present = at != row.end() && *at == j;
    if (value && !present) {
      row.insert(at, j);
    } else if (!value && present) {
      row.erase(at);
    }
  }

  // The columns j > i whose flag is true, in rising order.
  const std::vector<int32_t>& Row(int32_t i) const { return rows_[static_cast<std::size_t>(i)]; }

  // Replaces row i by the given rising list of columns (the pairs found in contact at this pass).
  void AssignRow(int32_t i, const int32_t* begin, const int32_t* end) {
    std::vector<int32_t>& row = rows_[static_cast<std::size_t>(i)];
    row.assign(begin, end);
  }

  std::size_t CountSet() const {
    std::size_t n = 0;
    for (const auto& row : rows_) n += row.size();
    return n;
  }

 private:
  std::vector<std::vector<int32_t>> rows_;
};
