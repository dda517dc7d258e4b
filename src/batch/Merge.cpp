// Merge of shards: sorted by their first run, compared with the first, appended one by one.
#include "batch/Merge.h"

#include <algorithm>

#include "batch/Options.h"
#include "batch/Quoted.h"
#include "report/Writers.h"

namespace {

// The last run is inclusive: a first run of 100 with 50 runs reads "runs 100 to 149".
std::string RunRange(const ShardFile& s) {
  const uint64_t first = s.totals.firstRun;
  return "runs " + std::to_string(first) + " to " + std::to_string(first + s.totals.Runs() - 1) +
         " of " + Quoted(s.name);
}

// The first of the figures on which `b` differs from `a`, as "name (a's value vs b's)", or "".
std::string Difference(const StudyTotals& a, const StudyTotals& b) {
  const RunParameters& p = a.parameters;
  const RunParameters& q = b.parameters;
  const struct {
    const char* name;
    double left;
    double right;
  } figures[] = {{"discs", static_cast<double>(p.discs), static_cast<double>(q.discs)},
                 {"radius", p.radius, q.radius},
                 {"length", p.length, q.length},
                 {"group", static_cast<double>(p.group), static_cast<double>(q.group)},
                 {"speed", p.speed, q.speed},
                 {"seconds", a.seconds, b.seconds},
                 {"steps", static_cast<double>(p.steps), static_cast<double>(q.steps)}};
  for (const auto& f : figures) {
    // Compared without tolerance, so reals that differ only in their last bit count as different.
    if (f.left != f.right) {
      return std::string(f.name) + " (" + FormatNumber(f.left) + " vs " + FormatNumber(f.right) +
             ")";
    }
  }
  if (p.dynamics != q.dynamics) {
    const auto name = [](Dynamics d) { return d == Dynamics::kExact ? "exact" : "stepped"; };
    return std::string("dynamics (") + name(p.dynamics) + " vs " + name(q.dynamics) + ")";
  }
  // Kept out of the table of doubles: a double cannot hold every 64-bit integer, so seeds 2^53 and
  // 2^53 + 1 would compare equal there.
  if (a.seed != b.seed) {
    return "seed (" + std::to_string(a.seed) + " vs " + std::to_string(b.seed) + ")";
  }
  return std::string();
}

std::string BinText(const StudyTotals& t) {
  return FormatNumber(t.binWidth) + (t.bins.fixedWidth ? " (--bin-width)" : " (rising)");
}

// Equal widths are not enough: a width of 0.5 set by --bin-width does not match a rising one that
// stands at 0.5.
bool SameBins(const StudyTotals& a, const StudyTotals& b) {
  return a.bins.fixedWidth.has_value() == b.bins.fixedWidth.has_value() && a.binWidth == b.binWidth;
}

// Why `next` cannot follow `previous`, or "".
std::string Mismatch(const ShardFile& first, const ShardFile& previous, const ShardFile& next) {
  if (next.version != first.version) {
    return Quoted(next.name) + " was written by version " + Quoted(next.version) + ", " +
           Quoted(first.name) + " by " + Quoted(first.version) + ": shards come from one version";
  }
  // Parameters, seed and bins are held against the first shard, the run range against the
  // neighbour before it.
  if (const std::string d = Difference(first.totals, next.totals); !d.empty()) {
    return Quoted(next.name) + " differs from " + Quoted(first.name) + " in " + d +
           ": shards of one study share every parameter and the seed";
  }
  if (!SameBins(first.totals, next.totals)) {
    return Quoted(next.name) + " has bin width " + BinText(next.totals) + ", " +
           Quoted(first.name) + " " + BinText(first.totals) +
           ": give every shard the same --bin-width";
  }
  // One past the last run of `previous`, the only start accepted for `next`. After runs 0 to 99 it
  // is 100: a start of 90 overlaps, and a start of 120 leaves runs 100 to 119 in no file.
  const uint64_t end = previous.totals.firstRun + previous.totals.Runs();
  if (next.totals.firstRun < end) return RunRange(next) + " overlap " + RunRange(previous);
  if (next.totals.firstRun > end) {
    return "runs " + std::to_string(end) + " to " + std::to_string(next.totals.firstRun - 1) +
           " are in no file: " + Quoted(previous.name) + " ends before them, " + Quoted(next.name) +
           " starts after them";
  }
  return std::string();
}

}  // namespace

std::optional<StudyTotals> MergeShards(std::vector<ShardFile> shards, std::string& error) {
  if (shards.empty()) {
    error = "nothing to merge: name the result files of the shards";
    return std::nullopt;
  }
  // With the shards in order of first run, comparing neighbours finds each gap and overlap. Shards
  // with the same first run keep the order they were given in, which settles how the message names
  // them.
  std::stable_sort(shards.begin(), shards.end(), [](const ShardFile& a, const ShardFile& b) {
    return a.totals.firstRun < b.totals.firstRun;
  });
  // A single shard skips the loop: its totals are returned as they are and `error` is left
  // untouched.
  StudyTotals merged = shards.front().totals;
  for (std::size_t i = 1; i < shards.size(); ++i) {
    // Must come before the append, which relies on `next` continuing the runs merged so far. An
    // empty result also clears `error`.
    error = Mismatch(shards.front(), shards[i - 1], shards[i]);
    if (!error.empty()) return std::nullopt;
    if (!AppendTotals(merged, shards[i].totals)) {
      error = "the counts of " + Quoted(shards[i].name) + " added to those of " +
              Quoted(shards.front().name) +
              (i > 1 ? " to " + Quoted(shards[i - 1].name) : std::string()) +
              " exceed a 64-bit count: no study of " + kProgramName + " counts so many";
      return std::nullopt;
    }
  }
  return merged;
}
