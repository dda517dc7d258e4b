// How many cores this process may run on: the default number of workers.
#pragma once

#include <cstdint>

// The CPUs in the process's affinity mask (what `taskset`, cgroups' cpusets and batch
// schedulers leave it), not the host's: std::thread::hardware_concurrency() reports every CPU
// of the machine even where the process is allowed two. At least 1.
int32_t UsableCores();
