// The process's affinity mask counted, with the host's count where there is none to read.
#include "model/UsableCores.h"

#include <thread>

#ifndef __EMSCRIPTEN__
#include <sched.h>
#endif

int32_t UsableCores() {
#ifndef __EMSCRIPTEN__
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return count;
  }
#endif
  // A mask larger than cpu_set_t (more than 1024 CPUs) or no such call: the host's count.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int32_t>(cores);
}
