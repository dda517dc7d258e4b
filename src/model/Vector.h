// Plane vectors of the box: positions in box units, velocities in box units per second.
#pragma once

#include <cmath>

// A value pair of doubles.
struct Vector {
  double x;
  double y;
};

inline Vector MakeVector(double x, double y) {
  return Vector{x, y};
}
inline Vector VecAdd(Vector a, Vector b) {
  return Vector{a.x + b.x, a.y + b.y};
}
inline Vector VecSub(Vector a, Vector b) {
  return Vector{a.x - b.x, a.y - b.y};
}
inline Vector VecScale(Vector v, double k) {
  return Vector{v.x * k, v.y * k};
}
inline double VecSqrLen(Vector v) {
  return v.x * v.x + v.y * v.y;
}
inline double VecLen(Vector v) {
  return std::sqrt(VecSqrLen(v));
}
