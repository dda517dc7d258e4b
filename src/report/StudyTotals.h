// The sums a study's figures are derived from, the same whether its runs were done here or merged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/RunResult.h"

// How the path-length bins are chosen: fixed by the user, or the window's rising width.
struct BinChoice {
  std::optional<double>
      fixedWidth;  // box units; absent: 0.03, raised to a twentieth of the longest
};

// Everything the output says is a function of these; a shard's output records them in full, so
// that a merge of shards rebuilds exactly the totals of one run of them all.
struct StudyTotals {
  RunParameters parameters{};
  double seconds = 0;     // as asked; parameters.steps is what was run
  uint64_t seed = 0;      // the study's SEED: run i was seeded with SEED + i (modulo 2^64)
  uint64_t firstRun = 0;  // the index i of the first run here
  uint64_t runs = 0;      // seeded SEED + firstRun, SEED + firstRun + 1, ...
  std::vector<int64_t> collisionCounts;  // index = collisions, value = intervals
  int64_t intervals = 0;
  // The collisions counted in the intervals, split by what turned the tracer.
  int64_t discCollisions = 0;
  int64_t wallBounces = 0;
  int64_t tracerPoints = 0;
  int64_t freePaths = 0;
  ExactSum pathLength;  // the runs' whole tracer paths, box units
  // Of the groups binned: the sum of their lengths (box units) and of their squares (box
  // units²), exactly, so that shards merged in any order give the study's own figures.
  ExactSum groupLengthSum;
  ExactSum groupLengthSquares;
  BinChoice bins;
  double binWidth = 0;                // box units, the width used
  std::vector<int64_t> lengthGroups;  // index = bin, value = groups of k collisions in it
  int64_t groups = 0;

  uint64_t Runs() const { return runs; }
  uint64_t FirstSeed() const { return seed + firstRun; }  // modulo 2^64
  uint64_t LastSeed() const { return FirstSeed() + runs - 1; }
};

// The totals of runs done here, binned as `bins` says (merged was made with the same fixed
// width, or none). Nothing, with `error` set, when a fixed
// width would give the longest group more than kMaxFixedBins bins.
std::optional<StudyTotals> TotalsOf(const RunParameters& p, double seconds, uint64_t seed,
                                    uint64_t firstRun, const BinChoice& bins,
                                    const MergedResult& merged, std::string& error);

// Appends the runs of `next`, which must start where `into` ends, with the same parameters and
// the same bins; widens the bin list as needed. False, with `into` left part-added, when a count
// would leave 64 bits.
bool AppendTotals(StudyTotals& into, const StudyTotals& next);
