// Path length over groups of k collisions, and its histogram in bins of a rising width.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Vector.h"
#include "stats/Records.h"

// The bin width a run starts with, in box units; it only ever rises.
constexpr double kInitialBinWidth = 0.03;

// The path length over each complete group of k >= 1 collisions of the path through `points`,
// with its number of occurrences; the largest length is dropped with all its occurrences. The
// starting point counts as a point of the first group although it ends no free path. Never
// nullptr.
std::unique_ptr<LengthTree> GroupLengths(const std::vector<Vector>& points, int32_t k);

// `tree` cleared and refilled with the number of lengths per bin of `binWidth`, which is first
// raised so that the largest length lands in bin 20 or 21. nullptr, with `tree` and `binWidth`
// untouched, when `lengths` is nullptr or empty; otherwise &tree.
CountTree* BinLengths(CountTree& tree, double& binWidth, const LengthTree* lengths);

// The length that bin `bin` of width `binWidth` stands for at its centre, where chart 2 draws
// its law and writes its axis values: 0 for bin 0 (the lengths not above 0), the middle
// (bin − ½)·binWidth of (e(bin − 1), e(bin)] for every later bin.
double BinCentre(int32_t bin, double binWidth);
