// The Poisson law of the number of collisions along a path.
#pragma once

#include <cstdint>

class PoissonLaw {
 public:
  PoissonLaw();  // fills the factorial table if it is not ready yet
  // λ^k e^-λ / k! with λ = √2 × s × d × n: k collisions, n discs, path length s, disc size d.
  double Probability(int32_t k, int32_t n, double s, double d) const;
};
