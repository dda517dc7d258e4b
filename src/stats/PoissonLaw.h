// The Poisson law of the number of collisions along a path.
#pragma once

#include <cstdint>

class PoissonLaw {
 public:
  PoissonLaw();  // fills the factorial table if it is not ready yet
  // λ^k e^-λ / k! with λ = √2 × s × d × n: k collisions, n discs, path length s, disc size d.
  double Probability(int32_t k, int32_t n, double s, double d) const;
  // λ^k e^-λ / k! for a mean λ >= 0 given as it is (a law other than the dilute one).
  double ProbabilityOfMean(int32_t k, double lambda) const;
  // The density over path length l of the length of k >= 1 free paths when collisions come at
  // the dilute rate ν₀ = √2·r·n per unit length (chart 1's law read along the path): the
  // Erlang law ν₀ · P(k − 1 collisions over l), of mean k/ν₀. 0 for l < 0.
  double GroupLengthDensity(int32_t k, int32_t n, double l, double radius) const;
  // The same Erlang law at a given rate ν > 0 (collisions per unit length of path):
  // ν · P(k − 1 collisions, mean ν·l). 0 for l < 0.
  double GroupLengthDensityAtRate(int32_t k, double rate, double l) const;
};

// ν₀ = √2·r·n: the collisions per unit length of path that the dilute law expects, the factors
// in the order that Probability multiplies them.
double DiluteCollisionRate(int32_t n, double radius);

// λ as the window's law forms it: √2 × s × d × n, the factors in this order (Probability's).
double WindowLambda(int32_t n, double s, double d);
