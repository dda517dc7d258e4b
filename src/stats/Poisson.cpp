// The Poisson law drawn over both histograms.
#include "stats/Poisson.h"

#include <cmath>

#include "stats/Factorial.h"

TPoisson::TPoisson() {
  if (!factorialsReady) FillFactorials();
}

double TPoisson::Probability(int32_t k, int32_t n, double s, double d) const {
  if (k < 0) return 0.0;
  // Expected number of collisions along the path. The factors are multiplied in exactly this
  // order: another order rounds differently in the last bit.
  const double lambda = std::sqrt(2.0) * s * d * n;
  if (k > kFactorialTableMax) {
    // Beyond the table: the same law in log space, which neither overflows nor needs k!.
    if (lambda == 0.0) return 0.0;
    const double kd = static_cast<double>(k);
    return std::exp(kd * std::log(lambda) - lambda - std::lgamma(kd + 1.0));
  }
  double power = 1.0;  // λ^0 = 1, also for λ = 0
  for (int32_t i = 0; i < k; ++i) power *= lambda;
  return power * std::exp(-lambda) / GetFactorial(k);
}
