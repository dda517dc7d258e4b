// The factorial table 0! to 100!, filled once per program run.
#include "stats/Factorial.h"

#include <cassert>
#include <limits>

double Factorials[kFactorialTableMax + 1];
bool factorialsReady = false;

void FillFactorials() {
  Factorials[0] = 1.0;
  Factorials[1] = 1.0;
  // Each entry is the rounded product of the rounded entry before it, not an exact k!.
  for (int32_t i = 2; i <= kFactorialTableMax; ++i) {
    Factorials[i] = i * Factorials[i - 1];
  }
  factorialsReady = true;
}

// Outside 0..100 the caller has broken its contract: debug builds stop here, release builds
// return a safe stand-in instead of reading past the table. +inf above the table (k! is beyond
// the largest entry, and dividing by it gives 0); 1 below it (the empty product).
double GetFactorial(int32_t k) {
  assert(k >= 0 && k <= kFactorialTableMax);
  if (k < 0) return 1.0;
  if (k > kFactorialTableMax) return std::numeric_limits<double>::infinity();
  return Factorials[k];
}
