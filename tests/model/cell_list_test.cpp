// The cell list of the exact gas against a search over all discs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "model/Random.h"
#include "model/exact/CellList.h"

namespace {

struct CellCase {
  const char* name;
  double contact;  // box units
  int32_t discs;
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.name;
}

class CellListSearch : public ::testing::TestWithParam<CellCase> {};

// Every pair within contact distance is near; the near discs are exactly those of the 3 x 3
// cells; after a move of one cell, the newly near are exactly those near now and not before.
TEST_P(CellListSearch, FindsWhatTheFullSearchFinds) {
  const CellCase& c = GetParam();
  CellList cells(c.contact, c.discs);
  EXPECT_GE(cells.Width(), c.contact);
  EXPECT_LE(cells.Side(), 2 * static_cast<int32_t>(std::ceil(std::sqrt(c.discs * 1.0))));
  SeededRandom random(4);
  std::vector<double> xs;
  std::vector<double> ys;
  for (int32_t i = 0; i < c.discs; ++i) {
    xs.push_back(2 * random.NextUniform() - 1);
    ys.push_back(2 * random.NextUniform() - 1);
    cells.Insert(i, cells.CellOf(xs.back()), cells.CellOf(ys.back()));
  }
  const auto nearSet = [&cells](int32_t i) {
    std::set<int32_t> found;
    cells.ForEachNear(i, [&found](int32_t j) { EXPECT_TRUE(found.insert(j).second) << j; });
    return found;
  };
  for (int32_t i = 0; i < c.discs; ++i) {
    const std::set<int32_t> found = nearSet(i);
    for (int32_t j = 0; j < c.discs; ++j) {
      const bool adjacent = std::abs(cells.ColumnOfDisc(i) - cells.ColumnOfDisc(j)) <= 1 &&
                            std::abs(cells.RowOfDisc(i) - cells.RowOfDisc(j)) <= 1;
      EXPECT_EQ(found.count(j) == 1, adjacent) << i << " " << j;
      if (std::hypot(xs[static_cast<std::size_t>(i)] - xs[static_cast<std::size_t>(j)],
                     ys[static_cast<std::size_t>(i)] - ys[static_cast<std::size_t>(j)]) <=
          c.contact) {
        EXPECT_TRUE(adjacent) << i << " " << j;
      }
    }
  }
  // Disc 0 walks right, then up, one cell at a time, as its crossings move it.
  for (const int32_t direction : {kRightWall, kRightWall, kTopWall, kLeftWall, kBottomWall}) {
    const int32_t column =
        cells.ColumnOfDisc(0) + (direction == kRightWall) - (direction == kLeftWall);
    const int32_t row = cells.RowOfDisc(0) + (direction == kTopWall) - (direction == kBottomWall);
    if (column < 0 || column >= cells.Side() || row < 0 || row >= cells.Side()) continue;
    const std::set<int32_t> before = nearSet(0);
    cells.Remove(0);
    cells.Insert(0, column, row);
    std::set<int32_t> newly;
    cells.ForEachNewlyNear(0, direction, [&newly](int32_t j) { newly.insert(j); });
    std::set<int32_t> expected;
    for (const int32_t j : nearSet(0)) {
      if (before.count(j) == 0) expected.insert(j);
    }
    EXPECT_EQ(newly, expected) << direction;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellListSearch,
    ::testing::Values(CellCase{"Defaults", 0.07, 100}, CellCase{"WideDiscsFewCells", 0.6, 40},
                      CellCase{"CappedBySqrtN", 0.0007, 900}, CellCase{"OneDisc", 0.07, 1}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

}  // namespace
