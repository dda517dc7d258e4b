// Runs the benchmarks a binary has registered, with Google Benchmark's own command line.
#pragma once

#include <benchmark/benchmark.h>

inline int RunRegisteredBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
