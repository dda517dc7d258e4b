// Incomplete gamma functions, Poisson tails and the chi-square test with merged tail cells.
#include "report/Fit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "stats/Factorial.h"
#include "stats/PoissonLaw.h"

namespace {

constexpr int kMaxIterations = 100000;
constexpr double kEpsilon = 1e-16;  // relative step at which a sum or fraction has converged
constexpr double kTiny = std::numeric_limits<double>::min() / kEpsilon;

// γ(a, x) / Γ(a) by its series; converges quickly for x < a + 1.
double LowerBySeries(double a, double x) {
  double ap = a;
  double term = 1.0 / a;
  double sum = term;
  for (int n = 0; n < kMaxIterations; ++n) {
    ap += 1;
    term *= x / ap;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Γ(a, x) / Γ(a) by its continued fraction (modified Lentz); converges for x >= a + 1.
double UpperByFraction(double a, double x) {
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < kMaxIterations; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < kEpsilon) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double GammaP(double a, double x) {
  assert(a > 0 && x >= 0);
  if (x == 0) return 0;
  if (x < a + 1) return LowerBySeries(a, x);
  return 1 - UpperByFraction(a, x);
}

double GammaQ(double a, double x) {
  assert(a > 0 && x >= 0);
  if (x == 0) return 1;
  if (x < a + 1) return 1 - LowerBySeries(a, x);
  return UpperByFraction(a, x);
}

double ChiSquarePValue(double x, int32_t df) {
  assert(df >= 1);
  return GammaQ(0.5 * df, 0.5 * (x > 0 ? x : 0));
}

double PoissonPmf(int32_t k, double lambda) {
  assert(k >= 0 && lambda >= 0);
  if (lambda == 0) return k == 0 ? 1.0 : 0.0;
  const double kd = static_cast<double>(k);
  return std::exp(kd * std::log(lambda) - lambda - std::lgamma(kd + 1));
}

double PoissonUpperTail(int32_t k, double lambda) {
  assert(k >= 0 && lambda >= 0);
  if (k == 0) return 1;
  // P(X >= k) = P(k, λ): the chance that the k-th event of a unit-rate process comes by λ.
  return GammaP(static_cast<double>(k), lambda);
}

double WindowProbability(const PoissonLaw& poisson, int32_t k, int32_t n, double s, double d) {
  if (k <= kFactorialTableMax) {
    const double p = poisson.Probability(k, n, s, d);
    if (std::isfinite(p)) return p;  // λ^k overflows to infinity for a very large λ
  }
  return PoissonPmf(k, WindowLambda(n, s, d));
}

ChiSquareFit FitPoisson(const std::vector<int64_t>& counts, double lambda,
                        const std::function<double(int32_t)>& probability,
                        int32_t fittedParameters) {
  ChiSquareFit fit = FitCounts(
      counts, probability, [lambda](int32_t k) { return PoissonUpperTail(k, lambda); },
      fittedParameters);
  fit.lambda = lambda;
  if (!fit.chiSquare) fit.unavailable = "no complete interval to test";
  return fit;
}

double LengthLawRate(int32_t n, double radius) {
  return DiluteCollisionRate(n, radius);
}

double LengthLawMean(int32_t k, double rate) {
  return k / rate;
}

ChiSquareFit FitLengthLaw(const std::vector<int64_t>& groups, const std::vector<double>& upperEdges,
                          int32_t k, double rate) {
  assert(groups.size() == upperEdges.size());
  const double shape = k;
  // The share of the law beyond s, and between two edges: from the nearer tail of the two, so
  // that a far bin keeps its relative precision.
  auto beyond = [&](std::size_t bin) {
    return bin == 0 ? 1.0 : GammaQ(shape, rate * upperEdges[bin - 1]);
  };
  auto within = [&](int32_t b) {
    const auto bin = static_cast<std::size_t>(b);
    if (bin == 0) return 0.0;  // bin 0 holds the lengths not above 0, where the law has nothing
    const double from = rate * upperEdges[bin - 1];
    const double to = rate * upperEdges[bin];
    if (from >= shape) return GammaQ(shape, from) - GammaQ(shape, to);
    return GammaP(shape, to) - GammaP(shape, from);
  };
  ChiSquareFit fit = FitCounts(
      groups, within, [&](int32_t b) { return beyond(static_cast<std::size_t>(b)); }, 0);
  fit.lambda = LengthLawMean(k, rate);
  if (!fit.chiSquare) fit.unavailable = "no group of collisions to test";
  return fit;
}

ChiSquareFit FitCounts(const std::vector<int64_t>& counts,
                       const std::function<double(int32_t)>& probability,
                       const std::function<double(int32_t)>& upperTail, int32_t fittedParameters) {
  ChiSquareFit fit;
  int64_t total = 0;
  for (int64_t c : counts) total += c;
  if (counts.empty() || total == 0) {
    fit.unavailable = "nothing to test";
    return fit;
  }

  // Cells are closed from the tail towards 0 as soon as they expect enough.
  std::vector<FitCell>& cells = fit.cells;
  const auto largest = static_cast<int32_t>(counts.size() - 1);
  FitCell open{largest, largest, 0, 0};
  for (int32_t k = largest; k >= 0; --k) {
    const double p = k == largest ? upperTail(k) : probability(k);
    open.from = k;
    open.observed += static_cast<double>(counts[static_cast<std::size_t>(k)]);
    open.expected += static_cast<double>(total) * p;
    if (open.expected >= kMinExpectedCount) {
      cells.push_back(open);
      open = FitCell{k - 1, k - 1, 0, 0};
    }
  }
  if (open.to >= 0) {  // a head short of the minimum joins the cell above it
    if (cells.empty()) {
      cells.push_back(open);
    } else {
      cells.back().from = open.from;
      cells.back().observed += open.observed;
      cells.back().expected += open.expected;
    }
  }
  std::reverse(cells.begin(), cells.end());

  fit.bins = static_cast<int32_t>(cells.size());
  double chi = 0;
  for (const FitCell& c : cells) {
    if (c.expected > 0) {
      const double diff = c.observed - c.expected;
      chi += diff * diff / c.expected;
    } else if (c.observed > 0) {
      chi = std::numeric_limits<double>::infinity();  // observed where the law allows nothing
    }
  }
  fit.chiSquare = chi;
  fit.degreesOfFreedom = fit.bins - 1 - fittedParameters;
  if (fit.degreesOfFreedom >= 1) {
    fit.pValue = std::isfinite(chi) ? ChiSquarePValue(chi, fit.degreesOfFreedom) : 0.0;
  } else {
    fit.unavailable = "too few bins: " + std::to_string(fit.bins) +
                      " after merging the tail, at least " + std::to_string(2 + fittedParameters) +
                      " needed for one degree of freedom";
  }
  return fit;
}
