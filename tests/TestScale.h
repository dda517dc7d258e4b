// Scales long-running test loops down under the sanitizers, where every step costs ten times
// more; the full lengths run in the optimised build.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSanitizerDivisor = 10;
#else
constexpr int kSanitizerDivisor = 1;
#endif

constexpr int ScaledSteps(int steps) {
  return steps / kSanitizerDivisor;
}
