// Counts the heap allocations of the whole benchmark binary: the global operator new is
// replaced in CountingAllocator.cpp, which every benchmark executable links.
#pragma once

#include <cstdint>

// Allocations (calls of any form of operator new) since the program started.
int64_t AllocationCount();
// Bytes requested by those allocations.
int64_t AllocatedBytes();

// Allocations and bytes made between construction and a call of Allocations() / Bytes().
class AllocationScope {
 public:
  AllocationScope() : count_(AllocationCount()), bytes_(AllocatedBytes()) {}
  int64_t Allocations() const { return AllocationCount() - count_; }
  int64_t Bytes() const { return AllocatedBytes() - bytes_; }

 private:
  int64_t count_;
  int64_t bytes_;
};
