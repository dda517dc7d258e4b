// Reading a result back: the keys this tool writes, each checked for its type and its sums.
#include "batch/ShardFile.h"

#include "batch/JsonReader.h"
#include "batch/Options.h"

namespace {

// Each reader stores a member's value or returns false when it is missing or of another type.
bool Int(const JsonValue& object, const char* key, int64_t& out) {
  const JsonValue* v = object.Find(key);
  if (v == nullptr) return false;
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
  const JsonValue* v = object.Find(key);
  if (v == nullptr) return false;
  const std::optional<double> n = v->AsReal();
  if (!n) return false;
  out = *n;
  return true;
}

const JsonValue* List(const JsonValue& object, const char* key) {
  const JsonValue* v = object.Find(key);
  return v != nullptr && v->kind == JsonValue::Kind::kArray ? v : nullptr;
}

bool Parameters(const JsonValue& root, StudyTotals& t) {
  const JsonValue* p = root.Find("parameters");
  if (p == nullptr) return false;
  int64_t discs = 0;
  int64_t group = 0;
  RunParameters& r = t.parameters;
  if (!Int(*p, "discs", discs) || !Int(*p, "group", group) || !Int(*p, "steps", r.steps) ||
      !Real(*p, "radius", r.radius) || !Real(*p, "length", r.length) ||
      !Real(*p, "speed", r.speed) || !Real(*p, "seconds", t.seconds)) {
    return false;
  }
  if (discs < kMinDiscs || discs > kMaxDiscs || group < kMinGroup || group > kMaxGroup)
    return false;
  r.discs = static_cast<int32_t>(discs);
  r.group = static_cast<int32_t>(group);
  // The dynamics beside the parameters: a shard of the exact gas never mixes with the stepped.
  const JsonValue* dynamics = root.Find("dynamics");
  if (dynamics == nullptr || dynamics->kind != JsonValue::Kind::kString) return false;
  if (dynamics->text == "exact") {
    r.dynamics = Dynamics::kExact;
  } else if (dynamics->text != "stepped") {
    return false;
  }
  return true;
}

// The rows of a histogram list, whose index key must count 0, 1, 2, ...
bool Column(const JsonValue& root, const char* list, const char* index, const char* value,
            std::vector<int64_t>& out) {
  const JsonValue* rows = List(root, list);
  if (rows == nullptr) return false;
  for (const JsonValue& row : rows->items) {
    int64_t at = 0;
    int64_t n = 0;
    if (!Int(row, index, at) || !Int(row, value, n)) return false;
    if (at != static_cast<int64_t>(out.size())) return false;
    out.push_back(n);
  }
  return true;
}

// An exact sum, written as the text ExactSum::HexText gives.
bool Exact(const JsonValue& object, const char* key, ExactSum& out) {
  const JsonValue* v = object.Find(key);
  if (v == nullptr || v->kind != JsonValue::Kind::kString) return false;
  const std::optional<ExactSum> sum = ExactSum::Parse(v->text);
  if (!sum) return false;
  out = *sum;
  return true;
}

bool Study(const JsonValue& root, StudyTotals& t) {
  const JsonValue* study = root.Find("study");
  if (study == nullptr) return false;
  const JsonValue* seed = study->Find("seed");
  const JsonValue* first = study->Find("first_run");
  const JsonValue* fixed = study->Find("fixed_bin_width");
  const JsonValue* firstSeed = root.Find("first_seed");
  const JsonValue* lastSeed = root.Find("last_seed");
  int64_t runs = 0;
  uint64_t firstSeedValue = 0;
  uint64_t lastSeedValue = 0;
  if (seed == nullptr || first == nullptr || fixed == nullptr || firstSeed == nullptr ||
      lastSeed == nullptr || !Uint(*seed, t.seed) || !Uint(*first, t.firstRun) ||
      !Uint(*firstSeed, firstSeedValue) || !Uint(*lastSeed, lastSeedValue) ||
      !Int(*study, "runs", runs) || !Int(*study, "free_paths", t.freePaths) ||
      !Int(*study, "disc_collisions", t.discCollisions) ||
      !Int(*study, "wall_bounces", t.wallBounces) || !Real(root, "bin_width", t.binWidth) ||
      !Exact(*study, "path_length", t.pathLength) ||
      !Exact(*study, "group_length_sum", t.groupLengthSum) ||
      !Exact(*study, "group_length_squares", t.groupLengthSquares)) {
    return false;
  }
  if (fixed->kind != JsonValue::Kind::kNull) {
    const std::optional<double> w = fixed->AsReal();
    if (!w || *w != t.binWidth) return false;
    t.bins.fixedWidth = *w;
  }
  t.runs = static_cast<uint64_t>(runs);
  // Run i of the study was seeded SEED + i.
  return runs >= 1 && firstSeedValue == t.FirstSeed() && lastSeedValue == t.LastSeed();
}

int64_t Sum(const std::vector<int64_t>& v) {
  int64_t s = 0;
  for (const int64_t x : v) s += x;
  return s;
}

}  // namespace

std::optional<ShardFile> ReadShard(const std::string& name, std::string_view text,
                                   std::string& error) {
  const std::string quoted = "'" + name + "'";
  std::string syntax;
  const std::optional<JsonValue> root = ParseJsonText(text, syntax);
  if (!root) {
    error = quoted + " is not complete JSON (" + syntax + "): cut short, or not a result";
    return std::nullopt;
  }
  const JsonValue* tool = root->Find("tool");
  const JsonValue* toolName = tool != nullptr ? tool->Find("name") : nullptr;
  const JsonValue* version = tool != nullptr ? tool->Find("version") : nullptr;
  if (toolName == nullptr || toolName->text != kProgramName || version == nullptr ||
      version->kind != JsonValue::Kind::kString || root->Find("study") == nullptr) {
    error = quoted + " is not a JSON result of " + kProgramName;
    return std::nullopt;
  }
  ShardFile shard{name, version->text, {}};
  StudyTotals& t = shard.totals;
  const bool read =
      Parameters(*root, t) && Study(*root, t) && Int(*root, "intervals", t.intervals) &&
      Int(*root, "tracer_points", t.tracerPoints) &&
      Column(*root, "collision_histogram", "collisions", "intervals", t.collisionCounts) &&
      Column(*root, "path_length_histogram", "bin", "groups", t.lengthGroups);
  // Every collision counted in an interval was a disc's or a wall's.
  int64_t counted = 0;
  for (std::size_t k = 0; k < t.collisionCounts.size(); ++k) {
    counted += static_cast<int64_t>(k) * t.collisionCounts[k];
  }
  if (!read || Sum(t.collisionCounts) != t.intervals ||
      t.discCollisions + t.wallBounces != counted) {
    error = quoted + " is a damaged result of " + kProgramName +
            ": a key is missing, of the wrong type or disagrees with the others";
    return std::nullopt;
  }
  t.groups = Sum(t.lengthGroups);
  return shard;
}
