// The built freepath-batch end to end: reproducibility, and the figures of its JSON and CSV
// against the controller run by hand.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliHarness.h"
#include "model/Random.h"
#include "run/SimulationRun.h"

namespace {

using namespace cli;

// ---- reproducibility ----

TEST(Reproducibility, ByteIdenticalWhateverTheJobsAndWhereverWritten) {
  // The base leaves -j out, so the runs compared below differ in nothing but their number of jobs.
  // Eight jobs for six runs also covers the case of more jobs than runs.
  const auto base = Join(kSmallRun, {"-s", "42", "--runs", "6"});
  const Outcome one = RunTool(Join(base, {"-j", "1"}));
  const Outcome eight = RunTool(Join(base, {"-j", "8"}));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(one.out, eight.out);

  // The third job count goes together with -o, so this one call checks both the split of the work
  // and the way to a file. The document must then be in the file alone, with standard output empty
  // and no second entry, such as a temporary file, left beside it.
  TempDir dir;
  const Outcome toFile = RunTool(Join(base, {"-j", "3", "-o", dir / "r.json"}));
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(ReadFile(dir / "r.json"), one.out);
  EXPECT_EQ(dir.Entries(), 1u);

  // Run i takes seed + i, so seeds 43 to 48 share five of their six runs with 42 to 47. Eight jobs
  // are used again, as the test has shown by now that their number changes nothing.
  const Outcome otherSeed = RunTool(Join(kSmallRun, {"-s", "43", "--runs", "6", "-j", "8"}));
  EXPECT_NE(otherSeed.out, one.out) << "the seed must matter";
}

// The exact dynamics: named in the output, a gas of its own, the same bytes whatever the jobs,
// and the tracer's record of the run layer's exact run.
TEST(Reproducibility, ExactDynamicsNamedAndByteIdenticalWhateverTheJobs) {
  const auto base = Join(kSmallRun, {"-s", "42", "--runs", "6", "--dynamics", "exact"});
  const Outcome one = RunTool(Join(base, {"-j", "1"}));
  const Outcome eight = RunTool(Join(base, {"-j", "8"}));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(one.out, eight.out);
  const QJsonObject j = ParseJson(one.out);
  EXPECT_EQ(j["dynamics"].toString().toStdString(), "exact");
  // No --dynamics here, so the check of the name below also pins "stepped" as the default.
  const Outcome stepped = RunTool(Join(kSmallRun, {"-s", "42", "--runs", "6"}));
  ASSERT_EQ(stepped.status, 0) << stepped.err;
  EXPECT_EQ(ParseJson(stepped.out)["dynamics"].toString().toStdString(), "stepped");
  EXPECT_EQ(ParseJson(stepped.out)["parameters"].toObject(), j["parameters"].toObject())
      << "the same parameters, the steps included: simulated time in both";
  // Both kinds start from the same seeds, but their tracers must not end with the same number of
  // points. Equal numbers would suggest that the option changed the name in the output and not the
  // motion.
  EXPECT_NE(ParseJson(stepped.out)["tracer_points"], j["tracer_points"]);

  // The expected total comes from six runs in this process, seeds 42 to 47, each with a generator
  // of its own. One generator passed from run to run would give other gases than the tool's. The
  // disc and step counts are read from the JSON, while 0.035, 0.3, 2 and 1.0 repeat the tool's
  // defaults and must follow them if they change.
  int64_t tracerPoints = 0;
  const int64_t steps = j["parameters"].toObject()["steps"].toInteger();
  for (uint64_t seed = 42; seed < 48; ++seed) {
    SeededRandom random(seed);
    SimulationRun c(j["parameters"].toObject()["discs"].toInt(), 0.035, 0.3, 2, 1.0, random,
                    Dynamics::kExact);
    // One Advance(15) is one step of 15 ms, so the 30 s of the small run take 2000 calls.
    for (int64_t s = 0; s < steps; ++s) c.Advance(15);
    tracerPoints += static_cast<int64_t>(c.Tracer().trajectory.size());
  }
  EXPECT_EQ(j["tracer_points"].toInteger(), tracerPoints);
}

// A run seeded from the clock shows its seeds, and the first of them repeats the run.
TEST(Reproducibility, AClockSeedIsReportedAndRepeatsTheRun) {
  const Outcome clocked = RunTool(Join(kSmallRun, {"--runs", "3"}));
  ASSERT_EQ(clocked.status, 0) << clocked.err;
  // Seeds above 2^53 lose digits as JSON doubles, so they are read from the text.
  const auto seedAt = [&](const std::string& key) {
    // The search is for the key in quotes with a colon and one space, so it depends on how the
    // tool lays out its JSON. The first match counts.
    const std::size_t at = clocked.out.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    // The four characters beyond the key are its two quotes, the colon and the space: for
    // first_seed, found at position p, the value starts at p + 14. It ends at the next comma, so a
    // seed that became the last member of its object would no longer be read correctly.
    const std::size_t from = at + key.size() + 4;
    return clocked.out.substr(from, clocked.out.find(',', from) - from);
  };
  const std::string first = seedAt("first_seed");
  const uint64_t seed = std::strtoull(first.c_str(), nullptr, 10);
  EXPECT_EQ(seedAt("last_seed"), std::to_string(seed + 2)) << "run i is seeded seed + i";
  // The seed goes back as the text that was read. The whole outputs are compared, so nothing in
  // the JSON may depend on the clock or tell whether the seed was given or drawn.
  const Outcome again = RunTool(Join(kSmallRun, {"--runs", "3", "-s", first}));
  EXPECT_EQ(again.out, clocked.out);
}

// Several runs add up to their single runs: histograms by count, totals, and the groups.
TEST(Reproducibility, SeveralRunsAreTheirSingleRunsAddedUp) {
  // With -s 60 the three runs take the seeds 60, 61 and 62, the same ones that the loop below runs
  // singly.
  const QJsonObject merged = ParseJson(RunTool(Join(kSmallRun, {"-s", "60", "--runs", "3"})).out);
  std::vector<int64_t> histogram;
  int64_t intervals = 0;
  int64_t tracerPoints = 0;
  int64_t groups = 0;
  for (const char* seed : {"60", "61", "62"}) {
    const QJsonObject single = ParseJson(RunTool(Join(kSmallRun, {"-s", seed})).out);
    for (const QJsonValue& v : single["collision_histogram"].toArray()) {
      const auto k = static_cast<std::size_t>(v.toObject()["collisions"].toInt());
      // Single runs may end at different largest counts, so the sum grows as needed. If one run
      // stops at 3 collisions and the next reaches 5, the vector goes from 4 to 6 entries, the new
      // ones starting at 0.
      if (histogram.size() <= k) histogram.resize(k + 1, 0);
      histogram[k] += v.toObject()["intervals"].toInteger();
    }
    intervals += single["intervals"].toInteger();
    tracerPoints += single["tracer_points"].toInteger();
    for (const QJsonValue& v : single["path_length_histogram"].toArray()) {
      groups += v.toObject()["groups"].toInteger();
    }
  }
  // Rows are taken by position here, not by their "collisions" value. The comparison therefore
  // also demands that the merged rows run from 0 upwards without gaps and stop where the longest
  // single histogram stops.
  std::vector<int64_t> mergedHistogram;
  for (const QJsonValue& v : merged["collision_histogram"].toArray()) {
    mergedHistogram.push_back(v.toObject()["intervals"].toInteger());
  }
  EXPECT_EQ(mergedHistogram, histogram);
  EXPECT_EQ(merged["intervals"].toInteger(), intervals);
  EXPECT_EQ(merged["tracer_points"].toInteger(), tracerPoints);
  // Only the totals are compared, not bin by bin: the bin width follows the largest length kept,
  // so the bins of single runs need not line up with each other or with the merged ones.
  int64_t mergedGroups = 0;
  for (const QJsonValue& v : merged["path_length_histogram"].toArray()) {
    mergedGroups += v.toObject()["groups"].toInteger();
  }
  // Each run drops its own longest group before the merge, so nothing is lost in binning.
  EXPECT_EQ(mergedGroups, groups);
}

// ---- the figures ----

// What the runs hold, found with the controller itself.
struct Reference {
  int64_t tracerPoints = 0;
  int64_t groups = 0;
};

// Repeats the tool's runs in this process, with the seeds seed to seed + runs - 1 and the dynamics
// argument left at its default. Radius, length, group and speed are fixed at the tool's defaults,
// so the result compares only with a tool run that leaves those options alone.
Reference RunByHand(int32_t n, uint64_t seed, int32_t runs, int64_t steps) {
  Reference ref;
  for (int32_t i = 0; i < runs; ++i) {
    SeededRandom random(seed + static_cast<uint64_t>(i));
    SimulationRun c(n, 0.035, 0.3, 2, 1.0, random);
    for (int64_t s = 0; s < steps; ++s) c.Advance(15);
    ref.tracerPoints += static_cast<int64_t>(c.Tracer().trajectory.size());
    // Each node stands for a length and holds how many groups have it. Adding the values gives the
    // number of groups; counting the nodes would give only the number of different lengths.
    const auto lengths = c.GroupLengths();
    for (const auto& node : *lengths) ref.groups += node.data->value;
  }
  return ref;
}

// The Poisson probability of k events at mean lambda, with k! taken as tgamma(k + 1). For lambda =
// 0.7425 and k = 2 it is 0.5513 * 0.4759 / 2 = 0.131. At lambda = 0 it gives 1 for k = 0 and 0 for
// every larger k, which the first path length bin relies on.
double LawValue(double lambda, int k) {
  return std::pow(lambda, k) * std::exp(-lambda) / std::tgamma(k + 1.0);
}

TEST(Figures, TheJsonNamesTheToolAndTheVersionThatItsVersionOptionPrints) {
  const Outcome version = RunTool({"--version"});
  ASSERT_EQ(version.status, 0) << version.err;
  // The first line is cut at its first space: the name before it, the version after it. Further
  // lines may follow, and output without a newline is taken whole.
  const std::string line = version.out.substr(0, version.out.find('\n'));
  const std::size_t space = line.find(' ');
  ASSERT_NE(space, std::string::npos) << line;
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "3"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject tool = ParseJson(o.out)["tool"].toObject();
  EXPECT_EQ(tool["name"].toString().toStdString(), line.substr(0, space));
  EXPECT_EQ(tool["version"].toString().toStdString(), line.substr(space + 1));
  // A line that ended right after the space would give an empty version, and an empty one in the
  // JSON would match it. This rules that agreement out.
  EXPECT_FALSE(tool["version"].toString().isEmpty());
}

TEST(Figures, KnownSmallRunsKeepTheirInvariants) {
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "17", "--runs", "2"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject j = ParseJson(o.out);
  const QJsonObject p = j["parameters"].toObject();
  EXPECT_EQ(p["discs"].toInt(), 50);
  EXPECT_EQ(p["seconds"].toDouble(), 30);
  EXPECT_EQ(p["steps"].toInt(), 2000);
  EXPECT_EQ(j["first_seed"].toInteger(), 17);
  EXPECT_EQ(j["last_seed"].toInteger(), 18);

  const Reference ref = RunByHand(50, 17, 2, 2000);
  EXPECT_EQ(j["tracer_points"].toInteger(), ref.tracerPoints);

  // The mean number of collisions in one interval of length 0.3, the square root of 2 times
  // length, radius and discs, is 0.7425 here. The theory's mean free path is the length over that
  // mean, 0.3 / 0.7425 = 0.404.
  const double lambda = std::sqrt(2.0) * 0.3 * 0.035 * 50;
  EXPECT_NEAR(j["poisson_mean"].toDouble(), lambda, 1e-15);
  EXPECT_DOUBLE_EQ(j["mean_free_path_theory"].toDouble(), 0.3 / lambda);

  const QJsonArray histogram = j["collision_histogram"].toArray();
  ASSERT_GE(histogram.size(), 2) << "the run is too short to test anything";
  int64_t intervals = 0;
  // The moments are rebuilt from the rows. Rows of 3 and 1 intervals for k = 0 and 1 give a sum
  // and squares of 1 over 4 intervals: mean 0.25, variance 0.25 - 0.0625 = 0.1875, Fano factor
  // 0.75. The variance divides by the number of intervals, not by one less, and the tool must do
  // the same.
  double sum = 0;
  double squares = 0;
  for (qsizetype k = 0; k < histogram.size(); ++k) {
    const QJsonObject row = histogram[k].toObject();
    EXPECT_EQ(row["collisions"].toInt(), k);
    const int64_t count = row["intervals"].toInteger();
    intervals += count;
    sum += static_cast<double>(k * count);
    squares += static_cast<double>(k * k * count);
    // The tolerance scales with the law's own value, so the tiny probabilities at large k are held
    // to as many digits as the large ones.
    EXPECT_NEAR(row["poisson"].toDouble(), LawValue(lambda, static_cast<int>(k)),
                1e-13 * LawValue(lambda, static_cast<int>(k)));
  }
  // The histogram must end at the largest count that occurred, without empty rows behind it.
  EXPECT_GT(histogram.last().toObject()["intervals"].toInteger(), 0);
  EXPECT_EQ(intervals, j["intervals"].toInteger());
  const double mean = sum / static_cast<double>(intervals);
  const double variance = squares / static_cast<double>(intervals) - mean * mean;
  EXPECT_NEAR(j["mean_collisions"].toDouble(), mean, 1e-12);
  EXPECT_NEAR(j["collision_variance"].toDouble(), variance, 1e-12);
  EXPECT_NEAR(j["fano"].toDouble(), variance / mean, 1e-12);

  const QJsonArray bins = j["path_length_histogram"].toArray();
  const double binWidth = j["bin_width"].toDouble();
  ASSERT_FALSE(bins.isEmpty());
  EXPECT_GE(binWidth, 0.03);
  int64_t groups = 0;
  // The edge is summed up bin by bin and compared exactly. A tool that computed i * binWidth could
  // differ in the last digit and fail. Bin 0 ends at 0, and bin i covers the width from (i - 1) *
  // binWidth to i * binWidth.
  double edge = 0;
  for (qsizetype i = 0; i < bins.size(); ++i) {
    const QJsonObject row = bins[i].toObject();
    EXPECT_EQ(row["bin"].toInt(), i);
    if (i > 0) edge += binWidth;
    EXPECT_EQ(row["upper_edge"].toDouble(), edge);
    groups += row["groups"].toInteger();
    // Chart 2's law at the bin's centre: the density ν·P(k − 1; νl) of k = 2 free paths.
    const double centre = i == 0 ? 0.0 : (static_cast<double>(i) - 0.5) * binWidth;
    // The rate is collisions per unit of path, 2.475 here. With a bin width of 0.03, bin 1 has its
    // centre at 0.015, so the mean is 0.0371 and the density 2.475 * 0.0371 * 0.9636 = 0.0885. Bin
    // 0 has its centre at 0, where the law is 0.
    const double rate = std::sqrt(2.0) * 0.035 * 50;
    EXPECT_NEAR(row["poisson"].toDouble(), rate * LawValue(rate * centre, 1), 1e-13);
  }
  EXPECT_EQ(groups, ref.groups);
  // A twentieth of the largest kept length, which falls into bin 20 or 21.
  EXPECT_LE(bins.size(), 22);

  const QJsonObject fit = j["fit"].toObject();
  for (const char* law : {"window_law", "measured_mean"}) {
    SCOPED_TRACE(law);
    const QJsonObject f = fit[law].toObject();
    // A law whose mean was taken from the same data loses one more degree of freedom. With 5 bins
    // the window law has 4 and the measured mean has 3.
    const int fitted = std::string(law) == "measured_mean" ? 1 : 0;
    EXPECT_EQ(f["degrees_of_freedom"].toInt(), f["bins"].toInt() - 1 - fitted);
    EXPECT_GE(f["chi_square"].toDouble(), 0);
    if (f["degrees_of_freedom"].toInt() >= 1) {
      EXPECT_GT(f["p_value"].toDouble(), 0);
      EXPECT_LE(f["p_value"].toDouble(), 1);
    } else {
      // Without a degree of freedom there is no p-value, and the JSON says null rather than some
      // number.
      EXPECT_TRUE(f["p_value"].isNull());
    }
  }
  EXPECT_EQ(fit["measured_mean"].toObject()["lambda"].toDouble(), j["mean_collisions"].toDouble());
}

// The JSON value at a dotted path such as "fit.window_law.p_value".
QJsonValue At(const QJsonObject& root, const std::string& path) {
  // A key that is missing, or a step into something that is no object, gives an undefined value
  // and not a crash. ExpectSameNumber then fails on it, as it is neither null, text nor number.
  QJsonValue v = root;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '.');) {
    v = v.toObject()[QString::fromStdString(part)];
  }
  return v;
}

// A CSV number against the JSON one: the same double, or nan for null; a text as it is.
void ExpectSameNumber(const std::string& csv, const QJsonValue& json, const std::string& what) {
  if (json.isNull()) {
    EXPECT_EQ(csv, "nan") << what;
    return;
  }
  if (json.isString()) {
    EXPECT_EQ(csv, json.toString().toStdString()) << what;
    return;
  }
  ASSERT_TRUE(json.isDouble()) << what;
  // The text is read back and compared exactly, so the CSV must print enough digits for each
  // double to survive the round trip.
  EXPECT_EQ(std::strtod(csv.c_str(), nullptr), json.toDouble()) << what << ": " << csv;
}

TEST(Figures, CsvCarriesTheSameNumbersAsJson) {
  const auto args = Join(kSmallRun, {"-s", "23", "--runs", "3"});
  const Outcome json = RunTool(args);
  const Outcome csv = RunTool(Join(args, {"--format=csv"}));
  ASSERT_EQ(json.status, 0) << json.err;
  ASSERT_EQ(csv.status, 0) << csv.err;
  const QJsonObject j = ParseJson(json.out);
  const std::vector<std::string> lines = Lines(csv.out);

  std::size_t i = 0;
  std::map<std::string, std::string> scalars;
  std::vector<std::string> warnings;  // one line each, in the JSON list's order
  // A header line is "# name: value". In "# mean_collisions: 0.75" the colon is at 17, so the name
  // is the 15 characters from 2 and the value starts at 19. The index i lives on after the loop
  // and marks the first line of the tables.
  for (; i < lines.size() && lines[i].rfind("# ", 0) == 0; ++i) {
    const std::size_t colon = lines[i].find(": ");
    ASSERT_NE(colon, std::string::npos) << lines[i];
    const std::string name = lines[i].substr(2, colon - 2);
    // Warnings share one name, so in the map each would replace the one before it.
    if (name == "warning") {
      warnings.push_back(lines[i].substr(colon + 2));
    } else {
      scalars[name] = lines[i].substr(colon + 2);
    }
  }
  const QJsonArray jsonWarnings = j["warnings"].toArray();
  ASSERT_EQ(warnings.size(), static_cast<std::size_t>(jsonWarnings.size()));
  EXPECT_FALSE(warnings.empty()) << "the small run's step is 5 % of its free path";
  for (std::size_t w = 0; w < warnings.size(); ++w) {
    EXPECT_EQ(warnings[w], jsonWarnings[static_cast<int>(w)].toString().toStdString());
  }
  // Every scalar of the JSON object is in the CSV.
  std::size_t jsonScalars = 0;
  for (const QString& key : j.keys()) {
    const QJsonValue v = j[key];
    if (v.isObject()) {
      for (const QString& inner : v.toObject().keys()) {
        const QJsonValue w = v.toObject()[inner];
        // Counts down to two levels: a member of "parameters" counts as one, a law inside "fit"
        // counts as many as it has members. Arrays are left out, as they are the warnings and the
        // tables. An object nested deeper would need another level here.
        jsonScalars += w.isObject() ? static_cast<std::size_t>(w.toObject().size()) : 1;
      }
    } else if (!v.isArray()) {
      ++jsonScalars;
    }
  }
  EXPECT_EQ(scalars.size(), jsonScalars);
  for (const auto& [name, value] : scalars) {
    // Seeds are compared as text, because a double cannot hold each 64-bit seed. Three runs from
    // 23 end at 25.
    if (name == "first_seed" || name == "last_seed") {
      EXPECT_EQ(value, name == "first_seed" ? "23" : "25");
      continue;
    }
    if (name.rfind("tool.", 0) == 0) {
      EXPECT_EQ(value, At(j, name).toString().toStdString()) << name;
      EXPECT_FALSE(value.empty()) << name;
      continue;
    }
    if (name == "dynamics") {  // the one text among the figures
      EXPECT_EQ(value, "stepped");
      EXPECT_EQ(j["dynamics"].toString().toStdString(), value);
      continue;
    }
    ExpectSameNumber(value, At(j, name), name);
  }

  struct Table {
    const char* key;
    std::vector<const char*> columns;
  };
  // The order of the tables and of their columns is the order in the CSV, as the lines are read
  // strictly from top to bottom.
  const Table tables[] = {{"collision_histogram", {"collisions", "intervals", "poisson"}},
                          {"path_length_histogram", {"bin", "upper_edge", "groups", "poisson"}}};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.key);
    ASSERT_LT(i, lines.size());
    std::string header;
    for (const char* c : t.columns) header += (header.empty() ? "" : ",") + std::string(c);
    EXPECT_EQ(lines[i++], header);
    const QJsonArray rows = j[t.key].toArray();
    ASSERT_FALSE(rows.isEmpty());
    for (const QJsonValue& row : rows) {
      ASSERT_LT(i, lines.size());
      // One CSV line belongs to one JSON row, and its cells are matched to the members by column
      // name.
      std::istringstream cells(lines[i++]);
      for (const char* c : t.columns) {
        std::string cell;
        std::getline(cells, cell, ',');
        ExpectSameNumber(cell, row.toObject()[c], std::string(t.key) + "." + c);
      }
    }
    // After the first table this consumes the separating line. After the last one i is already at
    // the end, and the check below the loop makes sure that no line is left unread.
    if (i < lines.size()) {
      EXPECT_EQ(lines[i++], "") << "the tables are separated by one empty line";
    }
  }
  EXPECT_EQ(i, lines.size());
}

}  // namespace
