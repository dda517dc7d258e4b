// This process's live heap bytes and resident set size, for leak checks across a long run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREEPATH_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FREEPATH_SOAK_ASAN 1
#endif

#if defined(FREEPATH_SOAK_ASAN)
#include <cstddef>
// From the sanitizer runtime; declared here because GCC installs no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

struct MemoryLevel {
  int64_t heapBytes;  // allocated and not yet freed, as the allocator counts them
  int64_t rssBytes;   // resident pages; -1 when /proc cannot be read
};

// Under the address sanitizer its own allocator serves every allocation and glibc's counters
// stay still, so the sanitizer is asked instead.
inline int64_t HeapBytesInUse() {
#if defined(FREEPATH_SOAK_ASAN)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

inline int64_t ResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return -1;
  long pages = 0;
  long resident = 0;
  const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
  std::fclose(file);
  if (read != 2) return -1;
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

inline MemoryLevel MeasureMemory() {
  return MemoryLevel{HeapBytesInUse(), ResidentBytes()};
}
