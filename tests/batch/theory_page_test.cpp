// The last theory page quotes the program's predicted figures for the window's first gas: each
// number as typeset in the Russian and the English source must be the program's, rounded as
// shown, so that a change of either the page or the laws shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "report/Fit.h"
#include "report/InputChecks.h"
#include "run/DenseGasLaw.h"
#include "stats/PoissonLaw.h"

namespace {

std::string ReadPage(const std::string& relative) {
  std::ifstream in(std::string(FREEPATH_SOURCE_DIR) + "/content/theory/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// v to `decimals` places with the given decimal separator, as the pages write it.
std::string Typeset(double v, int decimals, const std::string& separator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string out = buf;
  if (const std::size_t point = out.find('.'); point != std::string::npos) {
    out.replace(point, 1, separator);
  }
  return out;
}

struct Quoted {
  const char* what;
  double value;
  int decimals;
  const char* russianSeparator;  // "{,}" in formulas, "," in running text
};

TEST(TheoryPage, QuotesTheProgramsFiguresForTheWindowsGas) {
  constexpr int32_t kDiscs = 100;
  constexpr double kRadius = 0.035;
  constexpr double kLength = 0.3;
  const RunParameters window{kDiscs, kRadius, kLength, 2, 1.0, 0};
  const double phi = PackingFraction(kDiscs, kRadius);
  const Quoted quoted[] = {
      {"the dilute rate ν₀", DiluteCollisionRate(kDiscs, kRadius), 2, "{,}"},
      {"the dilute free path 1/ν₀", 1 / DiluteCollisionRate(kDiscs, kRadius), 3, "{,}"},
      {"law (9)'s mean", WindowLambda(kDiscs, kLength, kRadius), 2, ","},
      {"the wall bounces", PredictedWallBounces(kDiscs, kRadius, kLength), 2, ","},
      {"the packing fraction", phi, 3, "{,}"},
      {"the Enskog factor", EnskogFactor(phi), 2, "{,}"},
      {"the box's factors",
       OtherDiscsFactor(kDiscs) * ConfinementFactor(kDiscs, kRadius) *
           WallContactFactor(kDiscs, kRadius),
       3, "{,}"},
      {"the disc collisions", PredictedDiscCollisions(kDiscs, kRadius, kLength), 2, ","},
      {"the predicted mean", PredictedCollisions(kDiscs, kRadius, kLength), 2, ","},
      {"the step's deficit in per cent", 100 * ExpectedStepDeficit(window), 0, ","},
  };
  const std::string russian = ReadPage("page4.tex");
  const std::string english = ReadPage("en/page4.tex");
  ASSERT_FALSE(russian.empty());
  ASSERT_FALSE(english.empty());
  for (const Quoted& q : quoted) {
    const std::string ru = Typeset(q.value, q.decimals, q.russianSeparator);
    const std::string en = Typeset(q.value, q.decimals, ".");
    EXPECT_NE(russian.find(ru), std::string::npos) << q.what << " " << ru << " in page4.tex";
    EXPECT_NE(english.find(en), std::string::npos) << q.what << " " << en << " in en/page4.tex";
  }
}

}  // namespace
