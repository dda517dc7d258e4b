// Property checks of the fuzz targets: a broken property prints what broke and aborts, which
// libFuzzer keeps as a crash input and the corpus runner reports as a failed test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void FuzzFail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: broken property: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Stays active in release builds, unlike assert.
#define FUZZ_CHECK(condition, what)                         \
  do {                                                      \
    if (!(condition)) FuzzFail(__FILE__, __LINE__, (what)); \
  } while (false)
