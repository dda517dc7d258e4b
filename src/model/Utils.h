// Small numeric helpers shared by the statistics, the run and the views.
#pragma once

#include <cstdint>

inline int32_t IntMin(int32_t a, int32_t b) {
  return a < b ? a : b;
}
inline int32_t IntMax(int32_t a, int32_t b) {
  return a > b ? a : b;
}
inline double RealMax(double a, double b) {
  return a > b ? a : b;
}
