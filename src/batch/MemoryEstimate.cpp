// The memory a study needs against the memory this process may use.
#include "batch/MemoryEstimate.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr int64_t kBytesPerKiB = 1024;

// Folds one more bound into the least so far.
void Bound(std::optional<int64_t>& least, int64_t bytes) {
  if (bytes <= 0) return;
  least = least ? std::min(*least, bytes) : bytes;
}

// MemAvailable of /proc/meminfo: what can be had without swapping, in bytes.
std::optional<int64_t> AvailableOnMachine() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t kib = 0;
  std::string unit;
  while (in >> key >> kib) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return kib * kBytesPerKiB;
  }
  return std::nullopt;
}

// The cgroup (v2) limit less what the group already uses; "max" is no limit.
std::optional<int64_t> LeftInCgroup() {
  std::ifstream maxFile("/sys/fs/cgroup/memory.max");
  std::string limit;
  if (!(maxFile >> limit) || limit == "max") return std::nullopt;
  int64_t used = 0;
  std::ifstream currentFile("/sys/fs/cgroup/memory.current");
  currentFile >> used;
  try {
    return std::stoll(limit) - used;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<int64_t> SoftLimit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const auto most = static_cast<rlim_t>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(std::min(limit.rlim_cur, most));
}

std::string Mebibytes(int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

}  // namespace

int64_t EstimatedStudyBytes(int32_t discs, Dynamics dynamics, int64_t concurrentRuns) {
  const int64_t perDisc = dynamics == Dynamics::kExact ? kExactDiscBytes : kStepDiscBytes;
  // At most 10^7 discs and 1024 runs at once: about 2^52, no overflow.
  return kProcessBaseBytes + concurrentRuns * discs * perDisc;
}

std::optional<int64_t> UsableMemoryBytes() {
  std::optional<int64_t> least;
  for (const std::optional<int64_t> bound :
       {AvailableOnMachine(), LeftInCgroup(), SoftLimit(RLIMIT_AS), SoftLimit(RLIMIT_DATA)}) {
    if (bound) Bound(least, *bound);
  }
  return least;
}

std::string MemoryRefusal(int64_t needed, std::optional<int64_t> usable, int32_t discs,
                          int64_t concurrentRuns) {
  if (!usable || needed <= *usable) return std::string();
  std::ostringstream text;
  text << "not enough memory: " << concurrentRuns << " run(s) at once of " << discs
       << " discs need about " << Mebibytes(needed) << ", and this process may use "
       << Mebibytes(*usable)
       << " (the least of the machine's available memory and the process's limits); take "
          "fewer discs or fewer --jobs";
  return text.str();
}
