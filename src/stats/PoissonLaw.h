// The Poisson law of the number of collisions along a path.
#pragma once

#include <cstdint>

class PoissonLaw {
 public:
  PoissonLaw();  // fills the factorial table if it is not ready yet
  // λ^k e^-λ / k! with λ = √2 × s × d × n: k collisions, n discs, path length s, disc size d.
  double Probability(int32_t k, int32_t n, double s, double d) const;
  // The density over path length l of the length of k >= 1 free paths when collisions come at
  // the dilute rate ν₀ = √2·r·n per unit length (chart 1's law read along the path): the
  // Erlang law ν₀ · P(k − 1 collisions over l), of mean k/ν₀. 0 for l < 0.
  double GroupLengthDensity(int32_t k, int32_t n, double l, double radius) const;
};

// ν₀ = √2·r·n: the collisions per unit length of path that the dilute law expects, the factors
// in the order that Probability multiplies them.
double DiluteCollisionRate(int32_t n, double radius);
