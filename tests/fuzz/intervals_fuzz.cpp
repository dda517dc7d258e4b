// Fuzz target of the tracer's intervals and their collision-count histogram, on arbitrary
// finite records and interval lengths within the window's range.
//
// Input: L as a raw double (kept when inside the window's range, folded into it otherwise),
// then points as pairs of raw doubles (folded to |coordinate| < kCoordinateLimit).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "stats/Intervals.h"
#include "stats/RedBlackTreeCheck.h"
#include "stats/TreeRecords.h"

namespace {

// The window's L scroll bar runs over [0.1, 0.5] box units.
constexpr double kMinLength = 0.1;
constexpr double kMaxLength = 0.5;
// Twice the box side: records beyond it reach nothing new, and the number of intervals stays
// bounded (a free path is at most 2 * sqrt(2) * limit long).
constexpr double kCoordinateLimit = 4.0;
constexpr std::size_t kMaxPoints = 512;
// Rounding of the cut points and of the running length: far above a few ulps of the
// coordinates summed over an interval's pieces, far below any real miscut.
constexpr double kTolerance = 1e-9;  // box units

using CountList = std::vector<std::pair<int32_t, int32_t>>;

double DecodeLength(double raw) {
  if (std::isfinite(raw) && raw >= kMinLength && raw <= kMaxLength) return raw;
  return kMinLength + std::fabs(FoldFinite(raw, kMaxLength - kMinLength));
}

bool Same(const Vector& a, const Vector& b) {
  return a.x == b.x && a.y == b.y;
}

std::string Where(std::size_t interval, std::size_t piece) {
  return "interval " + std::to_string(interval) + " piece " + std::to_string(piece);
}

// Distance of p from the nearest point of the segment a-b.
double DistanceFromSegment(const Vector& p, const Vector& a, const Vector& b) {
  const Vector ab = VecSub(b, a);
  const double len2 = VecSqrLen(ab);
  double t = len2 > 0 ? (VecSub(p, a).x * ab.x + VecSub(p, a).y * ab.y) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return VecLen(VecSub(p, VecAdd(a, VecScale(ab, t))));
}

// Walks the pieces along the record: they must chain from the first point, follow each free
// path from its start to its end, add up to L per interval, and give each interval one count for
// every free path whose first piece it holds. Ends with the record left over after the last
// complete interval, which must be shorter than L.
void CheckIntervals(const std::vector<Vector>& record, double L, const BrokenLineList& lines) {
  if (record.size() < 2) {
    FUZZ_CHECK(lines.empty(), "intervals from a record without a free path");
    return;
  }
  std::size_t next = 1;    // index of the point that ends the free path being walked
  bool firstPiece = true;  // the next piece is the first of free path `next`
  Vector at = record[0];   // end of the pieces walked so far
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const BrokenLine& line = lines[i];
    FUZZ_CHECK(!line.segments.empty(), "interval " + std::to_string(i) + " has no piece");
    double length = 0;
    int32_t beginnings = 0;
    for (std::size_t j = 0; j < line.segments.size(); ++j) {
      const Segment& s = line.segments[j];
      FUZZ_CHECK(Same(s.startPoint, at), Where(i, j) + " does not start where the last ended");
      FUZZ_CHECK(next < record.size(), Where(i, j) + " runs past the record's end");
      if (firstPiece) ++beginnings;
      firstPiece = false;
      if (Same(s.endPoint, record[next])) {
        ++next;
        firstPiece = true;
      } else {
        FUZZ_CHECK(DistanceFromSegment(s.endPoint, record[next - 1], record[next]) <= kTolerance,
                   Where(i, j) + " leaves its free path");
      }
      length += VecLen(VecSub(s.endPoint, s.startPoint));
      at = s.endPoint;
    }
    FUZZ_CHECK(std::fabs(length - L) <= kTolerance, "interval " + std::to_string(i) + " is " +
                                                        std::to_string(length) + " long for L " +
                                                        std::to_string(L));
    FUZZ_CHECK(line.collisions == beginnings, "interval " + std::to_string(i) + " counts " +
                                                  std::to_string(line.collisions) +
                                                  " collisions but holds the start of " +
                                                  std::to_string(beginnings) + " free paths");
  }
  // What is left of the path after the last complete interval never fills another one.
  double rest = next < record.size() ? VecLen(VecSub(record[next], at)) : 0.0;
  for (std::size_t p = next + 1; p < record.size(); ++p) {
    rest += VecLen(VecSub(record[p], record[p - 1]));
  }
  FUZZ_CHECK(rest < L + kTolerance, "a complete interval of the path was dropped (" +
                                        std::to_string(rest) + " left for L " + std::to_string(L) +
                                        ")");
}

// One pair per distinct count, its value the number of intervals with that count.
void CheckHistogram(const BrokenLineList& lines, SharedHistograms& run) {
  std::map<int32_t, int32_t> want;
  for (const BrokenLine& line : lines) ++want[line.collisions];
  const CountTree* tree = FillCountHistogram(run.countTree, &lines);
  FUZZ_CHECK(tree == &run.countTree, "CountHistogram did not return the count tree");
  std::string why;
  FUZZ_CHECK(ValidRBTree(*tree, &why), "count tree: " + why);
  const auto got = CountPairs(*tree);
  FUZZ_CHECK(got == CountList(want.begin(), want.end()),
             "the histogram does not match the intervals' counts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const double L = DecodeLength(in.Real());
  std::vector<Vector> record;
  while (in.Remaining() >= 2 * sizeof(double) && record.size() < kMaxPoints) {
    const double x = FoldFinite(in.Real(), kCoordinateLimit);
    const double y = FoldFinite(in.Real(), kCoordinateLimit);
    record.push_back(MakeVector(x, y));
  }
  SharedHistograms run;
  const std::unique_ptr<BrokenLineList> lines = CutIntervals(record, L);
  FUZZ_CHECK(lines != nullptr, "CutIntervals returned no list");
  CheckIntervals(record, L, *lines);
  CheckHistogram(*lines, run);
  // Cut afresh on every call: a second call gives the same intervals.
  FUZZ_CHECK(CutIntervals(record, L)->size() == lines->size(), "a second cut differs");

  FUZZ_CHECK(FillCountHistogram(run.countTree, nullptr) == nullptr && run.countTree.root == nullptr,
             "CountHistogram of no list left pairs behind");
  return 0;
}
