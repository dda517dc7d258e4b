// Readers of the histogram trees, and the state that both histograms share in a run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stats/PathLengths.h"
#include "stats/Records.h"

// The count tree that both histograms clear and refill, and the bin width that only rises, as
// a run holds them.
struct SharedHistograms {
  CountTree countTree{CompareCountRecords};
  double binWidth = kInitialBinWidth;
};

// The records of a tree in key order.
template <class T, class Key>
std::vector<std::pair<Key, int32_t>> TreePairs(const RedBlackTree<T>& tree) {
  std::vector<std::pair<Key, int32_t>> pairs;
  for (const RedBlackNode<T>& node : tree) pairs.emplace_back(node.data->key, node.data->value);
  return pairs;
}

inline std::vector<std::pair<int32_t, int32_t>> CountPairs(const CountTree& tree) {
  return TreePairs<CountRecord, int32_t>(tree);
}

inline std::vector<std::pair<double, int32_t>> LengthPairs(const LengthTree& tree) {
  return TreePairs<LengthRecord, double>(tree);
}
