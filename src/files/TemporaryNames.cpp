// The process-wide table of temporary names, written by their owners and read by signal handlers.
#include "files/TemporaryNames.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// A slot is claimed by compare-and-swap from kFree, filled, then published as kLive; the
// handler unlinks only published names, so it never reads a half-copied one.
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };

char g_names[kMaxTemporaryNames][kTemporaryNameCapacity];
std::atomic<int> g_state[kMaxTemporaryNames];

}  // namespace

int ClaimTemporaryName(const std::string& name) {
  if (name.size() >= kTemporaryNameCapacity) return -1;
  for (int i = 0; i < kMaxTemporaryNames; ++i) {
    int expected = kFree;
    if (!g_state[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_names[i], name.c_str(), name.size() + 1);
    g_state[i].store(kLive);
    return i;
  }
  return -1;
}

char* TemporaryNameBuffer(int slot) {
  return g_names[slot];
}

void ReleaseTemporaryName(int slot) {
  if (slot >= 0) g_state[slot].store(kFree);
}

void RemoveNamedTemporaries() {
  for (int i = 0; i < kMaxTemporaryNames; ++i) {
    if (g_state[i].load() == kLive) unlink(g_names[i]);
  }
}
