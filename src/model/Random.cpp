// Clock seeding of the generator.
#include "model/Random.h"

#include <chrono>

// The seed is the clock's nanosecond count, so calls within one tick return equal seeds.
uint64_t ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}
