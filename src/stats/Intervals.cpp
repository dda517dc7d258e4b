// The tracer's path cut into intervals of length L, and the histogram of their counts.
#include "stats/Intervals.h"

#include <utility>

#include "model/Utils.h"

std::unique_ptr<BrokenLineList> CutIntervals(const std::vector<Vector>& points, double L,
                                             const std::vector<PathPoint>* kinds) {
  auto lines = std::make_unique<BrokenLineList>();
  lines->emplace_back();  // the interval being filled is always the last one
  double acc = 0.0;       // path length already in the last interval; stays below L
  Vector prev{0.0, 0.0};  // end of the path handled so far
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector& cur = points[i];
    if (i == 0) {
      prev = cur;
      continue;
    }
    // The one collision that ends this free path is counted where the free path begins, that
    // is, in the interval that receives its first piece.
    int32_t c = 1;
    const int32_t wall = kinds != nullptr && i < kinds->size() && (*kinds)[i] == PathPoint::kWall;
    Vector d = VecSub(cur, prev);
    // Equality counts as full: a free path ending exactly on a boundary closes the interval
    // there, and the next one starts with a zero-length piece.
    while (VecLen(d) + acc >= L) {
      const double t = (L - acc) / VecLen(d);
      const Vector end = VecAdd(prev, VecScale(d, t));
      BrokenLine& full = lines->back();
      full.segments.emplace_back(prev, end);
      full.collisions += IntMin(c, 1);
      full.wallBounces += IntMin(c, 1) * wall;
      c = IntMax(c - 1, 0);
      prev = end;
      lines->emplace_back();
      acc = 0.0;
      d = VecSub(cur, prev);
    }
    BrokenLine& open = lines->back();
    open.segments.emplace_back(prev, cur);
    open.collisions += IntMin(c, 1);
    open.wallBounces += IntMin(c, 1) * wall;
    acc = acc + VecLen(d);
    prev = cur;
  }
  // The last interval is still shorter than L; only complete intervals are returned.
  lines->pop_back();
  return lines;
}

CountTree* FillCountHistogram(CountTree& countTree, const BrokenLineList* lines) {
  countTree.Clear();
  if (lines == nullptr) return nullptr;
  // The probe doubles as the record inserted for a new count, so a new one is made only then.
  auto probe = std::make_unique<CountRecord>(0, 0);
  for (const BrokenLine& line : *lines) {
    probe->key = line.collisions;
    if (RedBlackNode<CountRecord>* node = countTree.Find(*probe)) {
      node->data->value += 1;
    } else {
      probe->value = 1;
      countTree.Insert(std::move(probe));
      probe = std::make_unique<CountRecord>(0, 0);
    }
  }
  return &countTree;
}
