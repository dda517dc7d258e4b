// Small numeric helpers shared by the statistics and the views.
#pragma once

#include <cstdint>

inline int32_t IntMin(int32_t a, int32_t b) {
  return a < b ? a : b;
}
