// Reading a result back: the keys this tool writes, each checked for its type, its range and its
// sums, so that a merge believes nothing that this tool would not have written.
#include "batch/ShardFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "batch/JsonReader.h"
#include "batch/Options.h"
#include "batch/Quoted.h"
#include "batch/Runner.h"
#include "report/InputChecks.h"
#include "report/Writers.h"
#include "stats/PathLengths.h"

namespace {

// Each reader stores a member's value or returns false when it is missing or of another type.
// Counts are never negative.
bool Int(const JsonValue& object, const char* key, int64_t& out) {
  const std::optional<JsonValue> v = object.Find(key);
  if (!v) return false;
  const std::optional<int64_t> n = v->AsInt();
  if (!n || *n < 0) return false;
  out = *n;
  return true;
}

bool Uint(const JsonValue& v, uint64_t& out) {
  const std::optional<uint64_t> n = v.AsUint();
  if (!n) return false;
  out = *n;
  return true;
}

bool Real(const JsonValue& object, const char* key, double& out) {
  const std::optional<JsonValue> v = object.Find(key);
  if (!v) return false;
  const std::optional<double> n = v->AsReal();
  if (!n) return false;
  out = *n;
  return true;
}

std::optional<JsonValue> List(const JsonValue& object, const char* key) {
  std::optional<JsonValue> v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::kArray) return std::nullopt;
  return v;
}

// What is wrong with a shard beyond a key missing or of the wrong type: a sentence for the
// message, empty while nothing is.
struct Fault {
  std::string why;
};

// A parameter as the command line takes it: its text through the option's own rule.
bool Option(const JsonValue& object, const char* key, const char* option, BatchOptions& into,
            Fault& fault) {
  const std::optional<JsonValue> v = object.Find(key);
  if (!v) return false;
  const bool text = v->kind == JsonValue::Kind::kString;
  if (v->kind != JsonValue::Kind::kNumber && !text) return false;
  if (const std::optional<std::string> accepted = SetOption(option, v->text, into)) {
    fault.why = std::string(key) + " " + (text ? Quoted(v->text) : v->text) +
                " is a value that --" + option + " refuses (it takes " + *accepted + ")";
    return false;
  }
  return true;
}

bool Parameters(const JsonValue& root, StudyTotals& t, Fault& fault) {
  const std::optional<JsonValue> p = root.Find("parameters");
  const std::optional<JsonValue> study = root.Find("study");
  if (!p || !study) return false;
  BatchOptions o;
  RunParameters& r = t.parameters;
  if (!Option(*p, "discs", "discs", o, fault) || !Option(*p, "radius", "radius", o, fault) ||
      !Option(*p, "length", "length", o, fault) || !Option(*p, "group", "group", o, fault) ||
      !Option(*p, "speed", "speed", o, fault) || !Option(*p, "seconds", "seconds", o, fault) ||
      !Option(root, "dynamics", "dynamics", o, fault) ||
      !Option(*study, "seed", "seed", o, fault) ||
      !Option(*study, "first_run", "first-run", o, fault) || !Int(*p, "steps", r.steps)) {
    return false;
  }
  r.discs = o.discs;
  r.radius = o.radius;
  r.length = o.length;
  r.group = o.group;
  r.speed = o.speed;
  r.dynamics = o.dynamics;
  t.seconds = o.seconds;
  t.seed = *o.seed;
  t.firstRun = o.firstRun;
  if (r.steps != StepCount(t.seconds)) {
    fault.why = "steps " + std::to_string(r.steps) + " is not the " +
                std::to_string(StepCount(t.seconds)) + " steps of 15 ms in " +
                FormatNumber(t.seconds) + " s";
    return false;
  }
  if (const std::optional<std::string> impossible = ImpossibleGas(r)) {
    fault.why = *impossible;
    return false;
  }
  return true;
}

// The rows of a histogram list, whose index key must count 0, 1, 2, ...
bool Column(const JsonValue& root, const char* list, const char* index, const char* value,
            std::vector<int64_t>& out) {
  const std::optional<JsonValue> rows = List(root, list);
  if (!rows) return false;
  for (const JsonValue& row : rows->Items()) {
    int64_t at = 0;
    int64_t n = 0;
    if (!Int(row, index, at) || !Int(row, value, n)) return false;
    if (at != static_cast<int64_t>(out.size())) return false;
    out.push_back(n);
  }
  return true;
}

bool Bins(const JsonValue& root, const JsonValue& study, StudyTotals& t, Fault& fault) {
  const std::optional<JsonValue> fixed = study.Find("fixed_bin_width");
  if (!fixed || !Real(root, "bin_width", t.binWidth)) return false;
  if (fixed->kind == JsonValue::Kind::kNull) {
    // The rising width starts at its first value and only ever rises.
    if (!(t.binWidth >= kInitialBinWidth)) {
      fault.why = "bin_width " + FormatNumber(t.binWidth) + " is below the rising width's " +
                  FormatNumber(kInitialBinWidth);
      return false;
    }
    return true;
  }
  BatchOptions o;
  if (!Option(study, "fixed_bin_width", "bin-width", o, fault)) return false;
  if (*o.binWidth != t.binWidth) return false;
  t.bins.fixedWidth = o.binWidth;
  return true;
}

// An exact sum, written as the text ExactSum::HexText gives (never negative).
bool Exact(const JsonValue& object, const char* key, ExactSum& out) {
  const std::optional<JsonValue> v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::kString) return false;
  const std::optional<ExactSum> sum = ExactSum::Parse(v->text);
  if (!sum) return false;
  out = *sum;
  return true;
}

bool Study(const JsonValue& root, StudyTotals& t, Fault& fault) {
  const std::optional<JsonValue> study = root.Find("study");
  const std::optional<JsonValue> firstSeed = root.Find("first_seed");
  const std::optional<JsonValue> lastSeed = root.Find("last_seed");
  int64_t runs = 0;
  uint64_t firstSeedValue = 0;
  uint64_t lastSeedValue = 0;
  if (!study || !firstSeed || !lastSeed || !Uint(*firstSeed, firstSeedValue) ||
      !Uint(*lastSeed, lastSeedValue) || !Int(*study, "runs", runs) ||
      !Int(*study, "free_paths", t.freePaths) ||
      !Int(*study, "disc_collisions", t.discCollisions) ||
      !Int(*study, "wall_bounces", t.wallBounces) || !Int(*study, "length_groups", t.groups) ||
      !Bins(root, *study, t, fault) || !Exact(*study, "path_length", t.pathLength) ||
      !Exact(*study, "group_length_sum", t.groupLengthSum) ||
      !Exact(*study, "group_length_squares", t.groupLengthSquares)) {
    return false;
  }
  if (runs < 1) {
    fault.why = "runs is " + std::to_string(runs) + ": every result holds one run at least";
    return false;
  }
  t.runs = static_cast<uint64_t>(runs);
  // Run i of the study was seeded SEED + i.
  if (firstSeedValue != t.FirstSeed() || lastSeedValue != t.LastSeed()) {
    fault.why = "its seeds " + std::to_string(firstSeedValue) + " to " +
                std::to_string(lastSeedValue) + " are not those of its runs, " +
                std::to_string(t.FirstSeed()) + " to " + std::to_string(t.LastSeed());
    return false;
  }
  return true;
}

// Sums in 64 bits, false when one leaves them: no result of this tool counts so far.
bool Sum(const std::vector<int64_t>& v, int64_t& sum) {
  sum = 0;
  for (const int64_t x : v) {
    if (__builtin_add_overflow(sum, x, &sum)) return false;
  }
  return true;
}

// Every collision counted in an interval was a disc's or a wall's, every interval is in the
// histogram, every group binned is one of the study's groups, and every run's path has one
// point more than its free paths.
std::string Disagreement(const StudyTotals& t) {
  int64_t intervals = 0;
  int64_t counted = 0;
  int64_t binned = 0;
  const int64_t grouped = t.groups;
  int64_t collisions = 0;
  bool fits = Sum(t.collisionCounts, intervals) && Sum(t.lengthGroups, binned) &&
              !__builtin_add_overflow(t.discCollisions, t.wallBounces, &collisions);
  for (std::size_t k = 0; fits && k < t.collisionCounts.size(); ++k) {
    int64_t product = 0;
    fits = !__builtin_mul_overflow(static_cast<int64_t>(k), t.collisionCounts[k], &product) &&
           !__builtin_add_overflow(counted, product, &counted);
  }
  if (!fits) return "its counts add up to more than a 64-bit count holds";
  if (intervals != t.intervals) {
    return "its collision histogram holds " + std::to_string(intervals) + " intervals, not the " +
           std::to_string(t.intervals) + " of intervals";
  }
  if (counted != collisions) {
    return "its intervals count " + std::to_string(counted) +
           " collisions, not the disc collisions and wall bounces' " + std::to_string(collisions);
  }
  if (grouped != binned) {
    return "its path-length histogram holds " + std::to_string(binned) + " groups, not the runs' " +
           std::to_string(grouped);
  }
  const auto runs = static_cast<int64_t>(t.Runs());
  if (t.tracerPoints < runs || t.freePaths != t.tracerPoints - runs) {
    return "free_paths " + std::to_string(t.freePaths) + " is not tracer_points " +
           std::to_string(t.tracerPoints) + " less one a run (" + std::to_string(runs) + ")";
  }
  return std::string();
}

// Versions besides this one whose results this one reads as its own: none yet. A release
// that keeps the format of the results names its predecessors here.
constexpr std::array<std::string_view, 0> kCompatibleVersions{};

bool Readable(const std::string& version) {
  if (version == ToolVersion()) return true;
  return std::find(kCompatibleVersions.begin(), kCompatibleVersions.end(), version) !=
         kCompatibleVersions.end();
}

}  // namespace

std::optional<ShardFile> ReadShard(const std::string& name, std::string_view text,
                                   std::string& error) {
  const std::string quoted = Quoted(name);
  std::string syntax;
  const std::optional<JsonValue> root = ParseJsonText(text, syntax);
  if (!root) {
    error = quoted + " is not complete JSON (" + syntax + "): cut short, or not a result";
    return std::nullopt;
  }
  const std::optional<JsonValue> tool = root->Find("tool");
  const std::optional<JsonValue> toolName = tool ? tool->Find("name") : std::nullopt;
  const std::optional<JsonValue> version = tool ? tool->Find("version") : std::nullopt;
  if (!toolName || toolName->text != kProgramName || !version ||
      version->kind != JsonValue::Kind::kString || !root->Find("study")) {
    error = quoted + " is not a JSON result of " + kProgramName;
    return std::nullopt;
  }
  if (!Readable(version->text)) {
    error = quoted + " was written by version " + Quoted(version->text) + " of " + kProgramName +
            ", and this version " + ToolVersion() + " merges the results of its own only";
    return std::nullopt;
  }
  ShardFile shard{name, version->text, {}};
  StudyTotals& t = shard.totals;
  Fault fault;
  const bool read =
      Parameters(*root, t, fault) && Study(*root, t, fault) &&
      Int(*root, "intervals", t.intervals) && Int(*root, "tracer_points", t.tracerPoints) &&
      Column(*root, "collision_histogram", "collisions", "intervals", t.collisionCounts) &&
      Column(*root, "path_length_histogram", "bin", "groups", t.lengthGroups);
  if (read) fault.why = Disagreement(t);
  if (!read || !fault.why.empty()) {
    error =
        quoted + " is a damaged result of " + kProgramName + ": " +
        (fault.why.empty() ? "a key is missing, of the wrong type or out of its range" : fault.why);
    return std::nullopt;
  }
  return shard;
}

std::optional<ShardFile> ReadShardFile(const std::string& name, std::string& error) {
  std::string text;
  if (!ReadBoundedText(name, text, error)) return std::nullopt;
  return ReadShard(name, text, error);
}

bool ReadBoundedText(const std::string& name, std::string& text, std::string& error) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + Quoted(name) + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  const bool known = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const std::string tooLarge = Quoted(name) + " is larger than " +
                               std::to_string(kMaxResultBytes >> 20) +
                               " MiB, the most a result is read with: not a result of " +
                               kProgramName + ", or one of a study to cut into smaller shards";
  bool ok = true;
  if (known && static_cast<uint64_t>(status.st_size) > kMaxResultBytes) {
    error = tooLarge;
    ok = false;
  }
  text.clear();
  // A regular file is read into a buffer of its size; a stream in blocks, each checked for a
  // byte that no JSON text holds, so that a device of endless zeros is refused at its start.
  constexpr std::size_t kBlock = 1 << 16;
  if (known && ok) text.reserve(static_cast<std::size_t>(status.st_size) + kBlock);
  while (ok) {
    const std::size_t at = text.size();
    text.resize(at + kBlock);
    const ssize_t n = read(fd, text.data() + at, kBlock);
    if (n < 0 && errno == EINTR) {
      text.resize(at);
      continue;
    }
    if (n < 0) {
      error = "cannot read " + Quoted(name) + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    text.resize(at + static_cast<std::size_t>(n));
    if (n == 0) break;
    for (std::size_t i = at; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
        error = Quoted(name) + " holds the control byte " + Quoted(std::string(1, text[i])) +
                " at byte " + std::to_string(i) +
                ", which no JSON text holds raw: not a result of " + kProgramName;
        ok = false;
        break;
      }
    }
    if (ok && text.size() > kMaxResultBytes) {
      error = tooLarge;
      ok = false;
    }
  }
  close(fd);
  if (!ok) text.clear();
  return ok;
}
