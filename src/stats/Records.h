// Keyed records stored in the histogram trees and their orderings.
#pragma once

#include <cstdint>

#include "stats/RedBlackTree.h"

// A collision count or bin index with the number of intervals or lengths kept under it.
struct CountRecord {
  CountRecord(int32_t key, int32_t value) : key(key), value(value) {}
  int32_t key;
  int32_t value;
};

// One group length (box units) with the number of groups that had exactly that length.
struct LengthRecord {
  LengthRecord(double key, int32_t value) : key(key), value(value) {}
  double key;
  int32_t value;
};

inline int32_t CompareInt(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
inline int32_t CompareCountRecords(const CountRecord& a, const CountRecord& b) {
  return CompareInt(a.key, b.key);
}
// Exact comparison of the keys, no tolerance.
inline int32_t CompareLengthRecords(const LengthRecord& a, const LengthRecord& b) {
  if (a.key > b.key) return 1;
  if (a.key == b.key) return 0;
  return -1;
}

// The histograms: collision count or bin index -> number of intervals or lengths, and group
// length -> number of groups of that exact length.
using CountTree = RedBlackTree<CountRecord>;
using LengthTree = RedBlackTree<LengthRecord>;
