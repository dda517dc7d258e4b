// A disc moved between cells in one pass leaves the lists as a removal and an insertion do.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/Random.h"
#include "model/exact/CellList.h"

namespace {

// Every disc's near discs in the order the lists give them: the exact gas's predictions are
// asked in that order, so the order is part of what a move must keep.
std::vector<int32_t> NearInOrder(const CellList& cells, int32_t discs) {
  std::vector<int32_t> seen;
  for (int32_t d = 0; d < discs; ++d) {
    cells.ForEachNear(d, [&seen](int32_t j) { seen.push_back(j); });
    seen.push_back(-1);
  }
  return seen;
}

// Cells of none, one and many discs, moves to the same cell, to a neighbour and far; the
// heads, the first, middle and last of a list are all moved many times.
TEST(CellListMove, ListsAsRemoveThenInsert) {
  for (const int32_t discs : {7, 40, 300}) {
    SCOPED_TRACE(discs);
    CellList moved(0.02, discs);
    CellList rebuilt(0.02, discs);
    const int32_t side = moved.Side();
    ASSERT_GE(side, 3);
    SeededRandom random(20270102 + static_cast<uint64_t>(discs));
    const auto cell = [&random, side] { return static_cast<int32_t>(random.NextUniform() * side); };
    for (int32_t d = 0; d < discs; ++d) {
      const int32_t column = cell();
      const int32_t row = cell();
      moved.Insert(d, column, row);
      rebuilt.Insert(d, column, row);
    }
    for (int step = 0; step < 2000; ++step) {
      const auto d = static_cast<int32_t>(random.NextUniform() * discs);
      const int32_t column = step % 5 == 0 ? moved.ColumnOfDisc(d) : cell();
      const int32_t row = step % 5 == 0 ? moved.RowOfDisc(d) : cell();
      moved.Move(d, column, row);
      rebuilt.Remove(d);
      rebuilt.Insert(d, column, row);
      ASSERT_EQ(moved.ColumnOfDisc(d), column);
      ASSERT_EQ(moved.RowOfDisc(d), row);
      if (step % 97 == 0) {
        ASSERT_EQ(NearInOrder(moved, discs), NearInOrder(rebuilt, discs));
      }
    }
    EXPECT_EQ(NearInOrder(moved, discs), NearInOrder(rebuilt, discs));
  }
}

}  // namespace
