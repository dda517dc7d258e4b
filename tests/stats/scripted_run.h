// A one-disc run whose tracer record the statistics tests write directly, and tree readers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "run/SimulationRun.h"
#include "model/Random.h"

// Every draw is 0.5: the only disc starts at rest at the centre; the tests never advance it.
class CentreRandom final : public RandomSource {
 public:
  double NextUniform() override { return 0.5; }
};

// The controller keeps no reference to the generator after construction.
inline SimulationRun MakeOneDiscRun(double intervalLength, int32_t groupSize) {
  CentreRandom random;
  return SimulationRun(1, 0.035, intervalLength, groupSize, 1.0, random);
}

// The records of a tree in key order, walked from first along Successor to last.
template <class T, class Key>
std::vector<std::pair<Key, int32_t>> TreePairs(const RedBlackTree<T>& tree) {
  std::vector<std::pair<Key, int32_t>> pairs;
  for (RedBlackNode<T>* n = tree.first; n != nullptr; n = (n == tree.last) ? nullptr : Successor(n)) {
    pairs.emplace_back(n->data->key, n->data->value);
  }
  return pairs;
}

inline std::vector<std::pair<int32_t, int32_t>> CountPairs(const CountTree& tree) {
  return TreePairs<CountRecord, int32_t>(tree);
}

inline std::vector<std::pair<double, int32_t>> LengthPairs(const LengthTree& tree) {
  return TreePairs<LengthRecord, double>(tree);
}
