// The C functions the page calls: one run at a time, its steps, and its numbers as buffers.
#include <cstdint>
#include <memory>

#include "web/WebRun.h"

namespace {

// The page's current run; replaced whole by fp_start, so a restart leaves nothing behind.
std::unique_ptr<WebRun> current;

// Hands a buffer to the page: its address now, its length through *size. Both stay valid
// until the same buffer is refilled or the run replaced.
template <class T>
const T* Handed(const std::vector<T>& buffer, int32_t* size) {
  *size = static_cast<int32_t>(buffer.size());
  return buffer.data();
}

}  // namespace

// Kept in the WebAssembly module by the link's list of exported functions (scripts/build-web);
// plain C++ otherwise, so the native build compiles and checks the same file.
extern "C" {

// The seed is split into 32-bit halves: the page's numbers are doubles, exact only to 2^53.
// Returns 0 and keeps the old run when a parameter is outside the run's preconditions.
int32_t fp_start(uint32_t seedHigh, uint32_t seedLow, int32_t N, double radius,
                 double intervalLength, int32_t groupSize, double speed) {
  if (N < 1 || !(radius > 0) || !(intervalLength > 0) || groupSize < 1) return 0;
  const uint64_t seed = (static_cast<uint64_t>(seedHigh) << 32) | seedLow;
  current = std::make_unique<WebRun>(seed, N, radius, intervalLength, groupSize, speed);
  return 1;
}

void fp_advance(int32_t steps) {
  if (current) current->Advance(steps);
}

double fp_steps_done() {
  return current ? static_cast<double>(current->StepsDone()) : 0;
}

int32_t fp_disc_count() {
  return current ? static_cast<int32_t>(current->DiscCount()) : 0;
}

int32_t fp_tracer_points() {
  return current ? static_cast<int32_t>(current->TracerPoints()) : 0;
}

double fp_bin_width() {
  return current ? current->BinWidth() : 0;
}

const double* fp_state(int32_t* size) {
  *size = 0;
  return current ? Handed(current->CopyState(), size) : nullptr;
}

const int32_t* fp_count_histogram(int32_t* size) {
  *size = 0;
  return current ? Handed(current->CountHistogram(), size) : nullptr;
}

const int32_t* fp_length_histogram(int32_t* size) {
  *size = 0;
  return current ? Handed(current->LengthHistogram(), size) : nullptr;
}

const double* fp_group_lengths(int32_t* size) {
  *size = 0;
  return current ? Handed(current->GroupLengths(), size) : nullptr;
}

}  // extern "C"
