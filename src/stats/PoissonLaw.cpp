// The Poisson law drawn over both histograms.
#include "stats/PoissonLaw.h"

#include <cmath>

#include "stats/Factorial.h"

namespace {

// λ^k e^-λ / k! evaluated as one exponential, for k beyond the table or λ^k beyond a double.
double LogSpaceProbability(int32_t k, double lambda) {
  if (lambda == 0.0) return 0.0;  // k >= 1 here
  const double kd = static_cast<double>(k);
  return std::exp(kd * std::log(lambda) - lambda - std::lgamma(kd + 1.0));
}

}  // namespace

PoissonLaw::PoissonLaw() {
  if (!factorialsReady) FillFactorials();
}

double PoissonLaw::Probability(int32_t k, int32_t n, double s, double d) const {
  // WindowLambda multiplies the factors in one fixed order: another rounds differently in the
  // last bit.
  return ProbabilityOfMean(k, WindowLambda(n, s, d));
}

double PoissonLaw::ProbabilityOfMean(int32_t k, double lambda) const {
  if (k < 0) return 0.0;
  if (k > kFactorialTableMax) return LogSpaceProbability(k, lambda);
  double power = 1.0;  // λ^0 = 1, also for λ = 0
  for (int32_t i = 0; i < k; ++i) power *= lambda;
  // An overflowing power (λ above about 1200 for k = 100) would give inf × 0 = NaN.
  if (std::isinf(power)) return LogSpaceProbability(k, lambda);
  return power * std::exp(-lambda) / GetFactorial(k);
}

double PoissonLaw::GroupLengthDensity(int32_t k, int32_t n, double l, double radius) const {
  if (l < 0 || k < 1) return 0.0;
  return DiluteCollisionRate(n, radius) * Probability(k - 1, n, l, radius);
}

double PoissonLaw::GroupLengthDensityAtRate(int32_t k, double rate, double l) const {
  if (l < 0 || k < 1) return 0.0;
  return rate * ProbabilityOfMean(k - 1, rate * l);
}

double WindowLambda(int32_t n, double s, double d) {
  return std::sqrt(2.0) * s * d * n;
}

double DiluteCollisionRate(int32_t n, double radius) {
  return std::sqrt(2.0) * radius * n;
}
