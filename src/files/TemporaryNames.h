// Names of temporary output files that exist on disk, kept where a signal handler can reach them.
#pragma once

#include <cstddef>
#include <string>

// Slots for the names of named temporary files, shared by the whole process. A front end's
// SIGINT/SIGTERM handler calls RemoveNamedTemporaries() so that an interruption leaves nothing
// behind; unnamed temporaries (O_TMPFILE) never need a slot.
constexpr int kMaxTemporaryNames = 8;
constexpr std::size_t kTemporaryNameCapacity = 4096;  // bytes, the terminating NUL included

// Claims a free slot and copies `name` into it before the file is made, so that no instant
// leaves a file on disk that the handler does not know. Returns the slot, or -1 when every
// slot is taken or the name does not fit.
int ClaimTemporaryName(const std::string& name);
// The slot's buffer, for mkstemp() to fill in its XXXXXX in place.
char* TemporaryNameBuffer(int slot);
// Forgets the name (the file has been renamed or removed by its owner).
void ReleaseTemporaryName(int slot);
// Unlinks every claimed name. Async-signal-safe: no allocation, no locks.
void RemoveNamedTemporaries();
