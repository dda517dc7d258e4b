// Poisson probabilities beyond the factorial table and the chi-square test of a histogram.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stats/PoissonLaw.h"

// Regularized incomplete gamma functions for a > 0, x >= 0: P(a, x) = γ(a, x) / Γ(a) and
// Q(a, x) = 1 - P(a, x), each computed directly (series or continued fraction) so that a
// small tail keeps its relative precision.
double GammaP(double a, double x);
double GammaQ(double a, double x);

// Probability that a chi-square variable with df degrees of freedom exceeds x.
double ChiSquarePValue(double x, int32_t df);

// λ^k e^-λ / k! for k >= 0, λ >= 0, through logarithms so that neither power nor factorial
// overflows.
double PoissonPmf(int32_t k, double lambda);
// P(X >= k) of a Poisson variable with mean λ.
double PoissonUpperTail(int32_t k, double lambda);

// The window's law PoissonLaw::Probability(k, n, s, d), bit for bit, wherever its factorial
// table reaches and its power stays finite; the same law through PoissonPmf elsewhere.
double WindowProbability(const PoissonLaw& poisson, int32_t k, int32_t n, double s, double d);

constexpr double kMinExpectedCount = 5;

// Counts k = from .. to taken together; the cell with the largest `to` also takes the tail.
struct FitCell {
  int32_t from;
  int32_t to;
  double observed;
  double expected;
};

struct ChiSquareFit {
  double lambda = 0;                // mean of the law tested (a length for the length law)
  int32_t bins = 0;                 // cells after merging
  std::optional<double> chiSquare;  // absent when there is nothing to test
  int32_t degreesOfFreedom = 0;     // bins - 1 - fitted parameters; may be below 1
  std::optional<double> pValue;     // absent when degreesOfFreedom < 1
  std::string unavailable;          // why chiSquare or pValue is absent; empty when neither is
  std::vector<FitCell> cells;       // rising counts
};

// Chi-square test of counts[k] (observations of the value k, k = 0 .. size - 1) against a
// law: probability(k) for k below the largest value, the law's upper tail P(X >= K) for the
// largest value K, so that the expected counts add up to the number of observations. Cells
// are merged from the tail towards 0 until each holds an expected count of at least 5; a
// remainder short of 5 at the head joins the cell next to it. fittedParameters is 1 when the
// law's mean was estimated from the same counts.
ChiSquareFit FitPoisson(const std::vector<int64_t>& counts, double lambda,
                        const std::function<double(int32_t)>& probability,
                        int32_t fittedParameters);

// The same test with the law given by probability(k) below the largest value K and
// upperTail(K) = P(X >= K) at it; lambda is left 0 for the caller to set.
ChiSquareFit FitCounts(const std::vector<int64_t>& counts,
                       const std::function<double(int32_t)>& probability,
                       const std::function<double(int32_t)>& upperTail, int32_t fittedParameters);

// Chart 2's law: the length of k free paths when collisions come at the dilute rate
// ν₀ = √2·r·n per unit length (chart 1's law along the path), the Erlang law of shape k and
// rate ν₀, whose mean is k/ν₀.
double LengthLawRate(int32_t n, double radius);
double LengthLawMean(int32_t k, double rate);

// Chi-square test of the path-length histogram (groups[b] lengths in bin b, whose upper edge is
// upperEdges[b]; bin 0 holds the lengths not above 0) against that Erlang law; the last bin takes
// the law's tail beyond its lower edge. lambda of the result is the law's mean.
ChiSquareFit FitLengthLaw(const std::vector<int64_t>& groups, const std::vector<double>& upperEdges,
                          int32_t k, double rate);
