// The built freepath-batch run end to end: exit codes and messages, reproducibility, the
// figures of its JSON and CSV, chart images against the window's painters, interruption.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/ControllerUnit.h"
#include "model/Random.h"
#include "stats/Poisson.h"
#include "ui/Canvas.h"
#include "ui/Charts.h"
#include "ui/Fonts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kTool = FREEPATH_BATCH_EXECUTABLE;

// A short run of a small gas: a few hundredths of a second of the tool's time.
const std::vector<std::string> kSmallRun{"-t", "30", "-n", "50", "--no-progress"};

struct Outcome {
  int status = -1;  // exit status, or -1 when the tool did not exit normally
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/freepath-batch-cli-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string operator/(const char* name) const { return (path_ / name).string(); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
  }

 private:
  fs::path path_;
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the tool with its standard output and error in files; waits for its end.
Outcome RunTool(const std::vector<std::string>& args) {
  TempDir io;
  const std::string outPath = io / "stdout";
  const std::string errPath = io / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(kTool)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, kTool, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  o.out = ReadFile(outPath);
  o.err = ReadFile(errPath);
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

QJsonObject ParseJson(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return doc.object();
}

// ---- bad input ----

struct BadInput {
  const char* name;
  std::vector<std::string> args;  // after "-o <dir>/out.json" and a valid small run
  const char* mention;            // what the message must name
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, ExitTwoWithOneLineAndTheUsageHintAndNoFile) {
  const BadInput& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = Join({"-o", dir / "out.json"}, kSmallRun);
  for (std::string a : c.args) {
    if (a == "@dir") a = dir.path().string();
    args.push_back(a);
  }
  const Outcome o = RunTool(args);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.out.empty());
  const std::vector<std::string> lines = Lines(o.err);
  ASSERT_EQ(lines.size(), 2u) << o.err;
  EXPECT_EQ(lines[0].rfind("freepath-batch: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("freepath-batch --help"), std::string::npos) << lines[1];
  EXPECT_EQ(dir.Entries(), 0u) << "no output file, not even a temporary one";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    ::testing::Values(BadInput{"DiscsOutOfRange", {"-n", "0"}, "'0' for option '-n' (--discs)"},
                      BadInput{"RadiusMalformed", {"--radius=abc"}, "'abc'"},
                      BadInput{"UnknownOption", {"--colour", "red"}, "'--colour'"},
                      BadInput{"MissingValue", {"--length"}, "needs a value"},
                      BadInput{"FormatUnknown", {"-f", "xml"}, "json or csv"},
                      BadInput{"SeedNegative", {"--seed", "-3"}, "unsigned 64-bit"},
                      BadInput{"ChartSizeSmall", {"--chart-size", "8x8"}, "16 to 8192"},
                      BadInput{"OutputIsADirectory", {"-o", "@dir"}, "'--output'"},
                      BadInput{"ChartInMissingDirectory",
                               {"--chart1", "/nonexistent-freepath-dir/c.png"},
                               "'--chart1'"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(Information, HelpAndVersionExitZero) {
  const Outcome help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.err.empty());
  EXPECT_EQ(help.out.rfind("Usage: freepath-batch [options]\n", 0), 0u);
  EXPECT_NE(help.out.find("--chart-size WxH"), std::string::npos);
  const Outcome version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("freepath-batch ", 0), 0u);
}

// ---- reproducibility ----

TEST(Reproducibility, ByteIdenticalWhateverTheJobsAndWhereverWritten) {
  const auto base = Join(kSmallRun, {"-s", "42", "--runs", "6"});
  const Outcome one = RunTool(Join(base, {"-j", "1"}));
  const Outcome eight = RunTool(Join(base, {"-j", "8"}));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(one.out, eight.out);

  TempDir dir;
  const Outcome toFile = RunTool(Join(base, {"-j", "3", "-o", dir / "r.json"}));
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(ReadFile(dir / "r.json"), one.out);
  EXPECT_EQ(dir.Entries(), 1u);

  const Outcome otherSeed = RunTool(Join(kSmallRun, {"-s", "43", "--runs", "6", "-j", "8"}));
  EXPECT_NE(otherSeed.out, one.out) << "the seed must matter";
}

// ---- the figures ----

// What the runs hold, found with the controller itself.
struct Reference {
  int64_t tracerPoints = 0;
  int64_t groups = 0;
};

Reference RunByHand(int32_t n, uint64_t seed, int32_t runs, int64_t steps) {
  Reference ref;
  for (int32_t i = 0; i < runs; ++i) {
    SeededRandom random(seed + static_cast<uint64_t>(i));
    TController c(n, 0.035, 0.3, 2, 1.0, random);
    for (int64_t s = 0; s < steps; ++s) c.Advance(15);
    ref.tracerPoints += static_cast<int64_t>(c.Tracer().trajectory.size());
    const auto lengths = c.GroupLengths();
    for (TRBNode<PairDoubleInt>* node = lengths->first; node != nullptr;
         node = node == lengths->last ? nullptr : Successor(node)) {
      ref.groups += node->data->value;
    }
  }
  return ref;
}

double LawValue(double lambda, int k) {
  return std::pow(lambda, k) * std::exp(-lambda) / std::tgamma(k + 1.0);
}

TEST(Figures, KnownSmallRunsKeepTheirInvariants) {
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "17", "--runs", "2"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject j = ParseJson(o.out);
  const QJsonObject p = j["parameters"].toObject();
  EXPECT_EQ(p["discs"].toInt(), 50);
  EXPECT_EQ(p["seconds"].toDouble(), 30);
  EXPECT_EQ(p["steps"].toInt(), 2000);
  EXPECT_EQ(j["seeds"].toArray(), (QJsonArray{17, 18}));

  const Reference ref = RunByHand(50, 17, 2, 2000);
  EXPECT_EQ(j["tracer_points"].toInteger(), ref.tracerPoints);

  const double lambda = std::sqrt(2.0) * 0.3 * 0.035 * 50;
  EXPECT_NEAR(j["poisson_mean"].toDouble(), lambda, 1e-15);
  EXPECT_DOUBLE_EQ(j["mean_free_path_theory"].toDouble(), 0.3 / lambda);

  const QJsonArray histogram = j["collision_histogram"].toArray();
  ASSERT_GE(histogram.size(), 2) << "the run is too short to test anything";
  int64_t intervals = 0;
  double sum = 0;
  double squares = 0;
  for (qsizetype k = 0; k < histogram.size(); ++k) {
    const QJsonObject row = histogram[k].toObject();
    EXPECT_EQ(row["collisions"].toInt(), k);
    const int64_t count = row["intervals"].toInteger();
    intervals += count;
    sum += static_cast<double>(k * count);
    squares += static_cast<double>(k * k * count);
    EXPECT_NEAR(row["poisson"].toDouble(), LawValue(lambda, static_cast<int>(k)),
                1e-13 * LawValue(lambda, static_cast<int>(k)));
  }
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
  double edge = 0;
  for (qsizetype i = 0; i < bins.size(); ++i) {
    const QJsonObject row = bins[i].toObject();
    EXPECT_EQ(row["bin"].toInt(), i);
    if (i > 0) edge += binWidth;
    EXPECT_EQ(row["upper_edge"].toDouble(), edge);
    groups += row["groups"].toInteger();
    const double l = std::sqrt(2.0) * (static_cast<double>(i) * binWidth) * 0.07 * 50;
    EXPECT_NEAR(row["poisson"].toDouble(), LawValue(l, 2), 1e-13);
  }
  EXPECT_EQ(groups, ref.groups);
  // A twentieth of the largest kept length, which falls into bin 20 or 21.
  EXPECT_LE(bins.size(), 22);

  const QJsonObject fit = j["fit"].toObject();
  for (const char* law : {"window_law", "measured_mean"}) {
    SCOPED_TRACE(law);
    const QJsonObject f = fit[law].toObject();
    const int fitted = std::string(law) == "measured_mean" ? 1 : 0;
    EXPECT_EQ(f["degrees_of_freedom"].toInt(), f["bins"].toInt() - 1 - fitted);
    EXPECT_GE(f["chi_square"].toDouble(), 0);
    if (f["degrees_of_freedom"].toInt() >= 1) {
      EXPECT_GT(f["p_value"].toDouble(), 0);
      EXPECT_LE(f["p_value"].toDouble(), 1);
    } else {
      EXPECT_TRUE(f["p_value"].isNull());
    }
  }
  EXPECT_EQ(fit["measured_mean"].toObject()["lambda"].toDouble(), j["mean_collisions"].toDouble());
}

// The JSON value at a dotted path such as "fit.window_law.p_value".
QJsonValue At(const QJsonObject& root, const std::string& path) {
  QJsonValue v = root;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '.');) {
    v = v.toObject()[QString::fromStdString(part)];
  }
  return v;
}

// A CSV number against the JSON one: the same double, or nan for null.
void ExpectSameNumber(const std::string& csv, const QJsonValue& json, const std::string& what) {
  if (json.isNull()) {
    EXPECT_EQ(csv, "nan") << what;
    return;
  }
  ASSERT_TRUE(json.isDouble()) << what;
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
  for (; i < lines.size() && lines[i].rfind("# ", 0) == 0; ++i) {
    const std::size_t colon = lines[i].find(": ");
    ASSERT_NE(colon, std::string::npos) << lines[i];
    scalars[lines[i].substr(2, colon - 2)] = lines[i].substr(colon + 2);
  }
  // Every scalar of the JSON object is in the CSV.
  std::size_t jsonScalars = 0;
  for (const QString& key : j.keys()) {
    const QJsonValue v = j[key];
    if (v.isObject()) {
      for (const QString& inner : v.toObject().keys()) {
        const QJsonValue w = v.toObject()[inner];
        jsonScalars += w.isObject() ? static_cast<std::size_t>(w.toObject().size()) : 1;
      }
    } else if (!v.isArray() || key == "seeds") {
      ++jsonScalars;
    }
  }
  EXPECT_EQ(scalars.size(), jsonScalars);
  for (const auto& [name, value] : scalars) {
    if (name == "seeds") {
      EXPECT_EQ(value, "23 24 25");
      continue;
    }
    ExpectSameNumber(value, At(j, name), name);
  }

  struct Table {
    const char* key;
    std::vector<const char*> columns;
  };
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
      std::istringstream cells(lines[i++]);
      for (const char* c : t.columns) {
        std::string cell;
        std::getline(cells, cell, ',');
        ExpectSameNumber(cell, row.toObject()[c], std::string(t.key) + "." + c);
      }
    }
    if (i < lines.size()) {
      EXPECT_EQ(lines[i++], "") << "the tables are separated by one empty line";
    }
  }
  EXPECT_EQ(i, lines.size());
}

// ---- chart images ----

// A QImage prepared as the window's chart boxes: cream behind, the window's font in black, a
// white brush.
class WindowChart {
 public:
  WindowChart(int w, int h) : image_(w, h, QImage::Format_RGB32) {
    image_.fill(QColor(255, 251, 240));
    painter_ = std::make_unique<QPainter>(&image_);
    canvas_ = std::make_unique<Canvas>(*painter_);
    canvas_->SetFont(AppFont(11));
    canvas_->SetFontColor(QColor(0, 0, 0));
    canvas_->SetBrushColor(QColor(255, 255, 255));
  }
  Canvas& canvas() { return *canvas_; }
  QImage Finish() {
    canvas_.reset();
    painter_.reset();
    return image_;
  }

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<Canvas> canvas_;
};

bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) return true;
    }
  }
  return false;
}

void ExpectSameImage(const std::string& png, const QImage& expected) {
  const QImage actual = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(actual.isNull()) << png;
  ASSERT_EQ(actual.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << png;
}

TEST(Charts, OneRunIsWhatTheWindowsPaintersDrawForItsController) {
  TempDir dir;
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "5", "--chart1", dir / "c1.png", "--chart2",
                                         dir / "c2.png", "-o", dir / "r.json"}));
  ASSERT_EQ(o.status, 0) << o.err;

  const TPoisson poisson;
  SeededRandom random(5);
  TController c(50, 0.035, 0.3, 2, 1.0, random);
  for (int s = 0; s < 2000; ++s) c.Advance(15);
  const auto lines = c.BuildIntervals();
  WindowChart chart1(441, 162);
  PaintChart1(chart1.canvas(), 441, 162, &c, lines.get(), poisson);
  const QImage expected1 = chart1.Finish();
  WindowChart chart2(545, 162);
  PaintChart2(chart2.canvas(), 545, 162, &c, poisson);
  const QImage expected2 = chart2.Finish();
  ASSERT_TRUE(HasColour(expected1, qRgb(0, 128, 0))) << "chart 1 should show bars";
  ASSERT_TRUE(HasColour(expected2, qRgb(0, 0, 255))) << "chart 2 should show bars";

  ExpectSameImage(dir / "c1.png", expected1);
  ExpectSameImage(dir / "c2.png", expected2);
}

TEST(Charts, MergedRunsAreDrawnFromTheirSummedHistograms) {
  TempDir dir;
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "11", "--runs", "3", "--chart-size", "300x120",
                                         "--chart1", dir / "c1.png", "--chart2", dir / "c2.png"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject j = ParseJson(o.out);

  CountTree histogram(CompareIntPairs);
  for (const QJsonValue& v : j["collision_histogram"].toArray()) {
    const QJsonObject row = v.toObject();
    if (row["intervals"].toInt() > 0) {
      histogram.Insert(std::make_unique<TPairIntInt>(row["collisions"].toInt(), row["intervals"].toInt()));
    }
  }
  CountTree binned(CompareIntPairs);
  for (const QJsonValue& v : j["path_length_histogram"].toArray()) {
    const QJsonObject row = v.toObject();
    if (row["groups"].toInt() > 0) {
      binned.Insert(std::make_unique<TPairIntInt>(row["bin"].toInt(), row["groups"].toInt()));
    }
  }
  const TPoisson poisson;
  WindowChart chart1(300, 120);
  DrawChart1(chart1.canvas(), 300, 120, &histogram, 50, 0.3, 0.035, poisson);
  WindowChart chart2(300, 120);
  DrawChart2(chart2.canvas(), 300, 120, &binned, 50, 2, j["bin_width"].toDouble(), 0.035, poisson);
  const QImage expected1 = chart1.Finish();
  const QImage expected2 = chart2.Finish();
  ASSERT_TRUE(HasColour(expected1, qRgb(0, 128, 0)));
  ASSERT_TRUE(HasColour(expected2, qRgb(0, 0, 255)));
  ExpectSameImage(dir / "c1.png", expected1);
  ExpectSameImage(dir / "c2.png", expected2);
}

// ---- interruption ----

class Interrupted : public ::testing::TestWithParam<int> {};

TEST_P(Interrupted, LeavesNoFileAndExits130) {
  TempDir dir;
  const std::string out = dir / "r.json";
  const std::string chart = dir / "c1.png";
  std::vector<std::string> args{"-t", "1e6", "-n", "200", "--no-progress", "-o", out, "--chart1", chart};
  std::vector<char*> argv{const_cast<char*>(kTool)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kTool, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The run has begun once both temporary files exist.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (dir.Entries() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(dir.Entries(), 2u);
  kill(pid, GetParam());
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 130);
  EXPECT_EQ(dir.Entries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM));

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  RegisterAppFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
