// Gases the tool refuses or warns about: beyond the densest packing, dense, or stepped too
// coarsely.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>
#include <string>
#include <vector>

#include "CliHarness.h"

namespace {

using namespace cli;
namespace fs = std::filesystem;

struct GasCase {
  const char* name;
  std::vector<std::string> gas;
  int status;
  // The pieces of each line expected on standard error, in order; none: it is empty.
  std::vector<std::vector<std::string>> says;
};

void PrintTo(const GasCase& c, std::ostream* os) {
  *os << c.name;
}

class Gases : public ::testing::TestWithParam<GasCase> {};

TEST_P(Gases, RefusedWarnedOrQuietAsTheirFiguresSay) {
  const GasCase& c = GetParam();
  TempDir dir;
  const std::string out = dir / "r.json";
  const Outcome o = RunTool(Join(c.gas, {"-t", "0.15", "-s", "2", "-o", out}));
  EXPECT_EQ(o.status, c.status) << o.err;
  const std::vector<std::string> lines = Lines(o.err);
  if (c.says.empty()) {
    EXPECT_TRUE(o.err.empty()) << o.err;
  }
  ASSERT_GE(lines.size(), c.says.size()) << o.err;
  for (std::size_t i = 0; i < c.says.size(); ++i) {
    for (const std::string& piece : c.says[i]) {
      EXPECT_NE(lines[i].find(piece), std::string::npos) << piece << " in " << lines[i];
    }
  }
  if (c.status != 0) {
    EXPECT_FALSE(fs::exists(out)) << "a refused gas writes nothing";
    return;
  }
  // The JSON lists the same warnings, in the same order.
  const QJsonArray warnings = ParseJson(ReadFile(out))["warnings"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(warnings.size()), c.says.size());
  for (std::size_t i = 0; i < c.says.size(); ++i) {
    const std::string w = warnings[static_cast<int>(i)].toString().toStdString();
    for (std::string piece : c.says[i]) {
      const std::string prefix = "warning: ";  // standard error's, not the JSON's
      if (piece.rfind(prefix, 0) == 0) piece.erase(0, prefix.size());
      EXPECT_NE(w.find(piece), std::string::npos) << piece << " in " << w;
    }
    EXPECT_NE(lines[i].find(w), std::string::npos) << "the same sentence on standard error";
  }
}

// Radius 0.05: each disc covers π·0.05²/4 = 0.0019635 of the box. The step of a disc at speed
// 1 is √2·0.015 = 0.0212132, the contact distance 2r of radius 0.0106 is 0.0212.
INSTANTIATE_TEST_SUITE_P(
    Table, Gases,
    ::testing::Values(
        // The window's gas steps a tenth of its mean free path, 0.015 × (1.7691 + 0.2426)/0.3:
        // 6 % of the collisions missed.
        GasCase{"WindowGas",
                {},
                0,
                {{"warning: long step: a disc moves speed·0.015 = 0.015 in one step, 0.1006 of",
                  "above 0.017", "misses about 6 % (0.6·S·dt/λ) of the collisions"}}},
        GasCase{"ExactWindowGasMissesNothing", {"--dynamics", "exact"}, 0, {}},
        GasCase{"StepJustBelowTheShare", {"-v", "0.168"}, 0, {}},
        GasCase{"StepJustAboveTheShare",
                {"-v", "0.17"},
                0,
                {{"speed·0.015 = 0.00255 in one step, 0.0171 of", "misses about 1 %"}}},
        GasCase{"BeyondDensestPacking",
                {"-n", "462", "-r", "0.05"},
                2,
                {{"impossible gas: 462 discs of radius 0.05 would cover 0.9071",
                  "π/(2√3) = 0.9068996821171089"}}},
        GasCase{"TheIssuesOverfullBox", {"-n", "100", "-r", "0.3"}, 2, {{"cover 7.068583470577"}}},
        GasCase{"JustBelowDensestPackingIsDense",
                {"-n", "461", "-r", "0.05"},
                0,
                {{"warning: dense gas: packing fraction 0.905", "above 0.5"},
                 {"warning: long step", "misses far more than 15 %"}}},
        // Slow enough (a step of 0.01 of the free path) that the step raises nothing.
        GasCase{"JustAboveHalf",
                {"-n", "255", "-r", "0.05", "-v", "0.01"},
                0,
                {{"packing fraction 0.5006"}}},
        GasCase{"JustBelowHalf", {"-n", "254", "-r", "0.05", "-v", "0.01"}, 0, {}},
        GasCase{"StepJustBeyondContact",
                {"-n", "10", "-r", "0.0106"},
                0,
                {{"warning: coarse step: a disc may move 0.0212132", "2r = 0.0212;"}}},
        GasCase{"StepJustWithinContact", {"-n", "10", "-r", "0.0107"}, 0, {}},
        // The exact gas misses no contact: neither step warning is its.
        GasCase{
            "ExactGasBeyondContact", {"-n", "10", "-r", "0.0106", "--dynamics", "exact"}, 0, {}},
        GasCase{"ExactSparseGasOfTinyDiscs",
                {"-n", "10000", "-r", "0.00035", "-t", "0.015", "--dynamics", "exact"},
                0,
                {}},
        GasCase{"FastStepBeyondContact",
                {"-n", "10", "-v", "3.4"},
                0,
                {{"may move 0.0721", "2r = 0.07;"}, {"long step", "0.0579 of", "about 3.5 %"}}},
        // Within the contact distance, the step is still 5 % of the free path.
        GasCase{"FastStepWithinContact",
                {"-n", "10", "-v", "3.2"},
                0,
                {{"long step: a disc moves speed·0.015 = 0.048", "about 3.3 %"}}},
        GasCase{"SparseGasOfTinyDiscs",
                {"-n", "10000", "-r", "0.00035", "-t", "0.015"},
                0,
                {{"coarse step", "2r = 7e-04"}, {"long step", "0.0839 of", "about 5 %"}}},
        GasCase{"StrictRefusesAWarning",
                {"-n", "255", "-r", "0.05", "-v", "0.01", "--strict"},
                2,
                {{"error: dense gas"}, {"--strict makes the warnings above errors"}}},
        GasCase{"StrictRefusesALongStep",
                {"--strict"},
                2,
                {{"error: long step"}, {"--strict makes the warnings above errors"}}},
        GasCase{"StrictQuietGas", {"-n", "254", "-r", "0.05", "-v", "0.01", "--strict"}, 0, {}}),
    [](const ::testing::TestParamInfo<GasCase>& info) { return std::string(info.param.name); });

// A fit that cannot be made shows its undefined figures as null, with the reason.
TEST(Fits, WithoutDegreesOfFreedomAreNullWithAReason) {
  const Outcome o = RunTool({"-n", "1", "-t", "0.15", "-s", "1"});
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject fit = ParseJson(o.out)["fit"].toObject();
  for (const char* law : {"window_law", "measured_mean"}) {
    SCOPED_TRACE(law);
    const QJsonObject f = fit[law].toObject();
    EXPECT_TRUE(f["degrees_of_freedom"].isNull());
    EXPECT_TRUE(f["p_value"].isNull());
    EXPECT_FALSE(f["reason"].toString().isEmpty());
  }
}

}  // namespace
