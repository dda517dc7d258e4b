// What a study's runs will hold in memory at once, and what this process may use: a study that
// cannot fit is refused before its first run instead of dying of an allocation halfway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run/SimulationRun.h"

// Bytes a run holds per disc, measured as the slope of the peak resident size from 10^6 to
// 4·10^6 discs (189 B stepped, 231 B in a gas of packing fraction 0.7, 359 B exact), with a
// margin of a quarter for the allocator's rounding and the threads' lists.
constexpr int64_t kStepDiscBytes = 256;
constexpr int64_t kExactDiscBytes = 448;
// The process without any run: the program, its libraries, the statistics of one run.
constexpr int64_t kProcessBaseBytes = int64_t{32} << 20;

// The peak the study's runs reach together: `concurrentRuns` runs of `discs` discs each.
int64_t EstimatedStudyBytes(int32_t discs, Dynamics dynamics, int64_t concurrentRuns);

// The least of what the machine has free (MemAvailable), the cgroup's memory limit and the
// process's address-space and data limits; absent when none of them can be read.
std::optional<int64_t> UsableMemoryBytes();

// The refusal when `needed` exceeds `usable`, naming both figures and what to change; empty
// when the study fits (or when nothing says how much memory there is).
std::string MemoryRefusal(int64_t needed, std::optional<int64_t> usable, int32_t discs,
                          int64_t concurrentRuns);
