// Keyed records stored in the histogram trees and their orderings.
#pragma once

#include <cstdint>

// A collision count or bin index with the number of intervals or lengths kept under it.
struct TPairIntInt {
  TPairIntInt(int32_t key, int32_t value) : key(key), value(value) {}
  int32_t key;
  int32_t value;
};

// One group length (box units) with the number of groups that had exactly that length.
struct PairDoubleInt {
  PairDoubleInt(double key, int32_t value) : key(key), value(value) {}
  double key;
  int32_t value;
};

inline int32_t CompareInt(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
inline int32_t CompareIntPairs(const TPairIntInt& a, const TPairIntInt& b) {
  return CompareInt(a.key, b.key);
}
// Exact comparison of the keys, no tolerance.
inline int32_t CompareDoublePairs(const PairDoubleInt& a, const PairDoubleInt& b) {
  if (a.key > b.key) return 1;
  if (a.key == b.key) return 0;
  return -1;
}
