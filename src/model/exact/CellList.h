// The square cells of the box [-1, 1]^2 that tell the exact gas which discs can meet soon.
#pragma once

#include <cstdint>
#include <vector>

// The four sides of the box, also the four directions a disc can leave its cell in.
enum GasWall : int32_t { kLeftWall = 0, kRightWall = 1, kBottomWall = 2, kTopWall = 3 };

// side x side cells of width 2 / side >= the contact distance, so that two discs can touch only
// when their cells are equal or neighbours. Each cell keeps its discs in an intrusive doubly
// linked list: moving a disc costs O(1) and allocates nothing.
class CellList {
 public:
  // Precondition: contactDistance > 0. The side balances the cost of crossings against that of
  // the pairs each collision asks (see the constructor), at most 2 ceil(sqrt(discCount)), about
  // four cells per disc, and never so many that a cell is narrower than the contact distance.
  CellList(double contactDistance, int32_t discCount);

  int32_t Side() const { return side_; }
  double Width() const { return width_; }  // box units
  // The column (or row) of coordinate u, clamped to the box.
  int32_t CellOf(double u) const;
  // Lower edge of column (or row) c, box units.
  double EdgeOf(int32_t c) const { return -1 + c * width_; }

  void Insert(int32_t disc, int32_t column, int32_t row);
  void Remove(int32_t disc);
  // Remove then Insert in one pass, the disc first in its new cell's list as Insert leaves it;
  // inline, since a crossing is most of the events of a dilute gas.
  void Move(int32_t disc, int32_t column, int32_t row) {
    const auto d = static_cast<std::size_t>(disc);
    const int32_t before = prev_[d];
    const int32_t after = next_[d];
    if (before >= 0) {
      next_[static_cast<std::size_t>(before)] = after;
    } else {
      head_[Index(places_[d].column, places_[d].row)] = after;
    }
    if (after >= 0) prev_[static_cast<std::size_t>(after)] = before;
    int32_t& head = head_[Index(column, row)];
    places_[d] = Place{column, row};
    prev_[d] = -1;
    next_[d] = head;
    if (head >= 0) prev_[static_cast<std::size_t>(head)] = disc;
    head = disc;
  }
  // Asks for the lines that moving disc reads, ahead of the move.
  void Prefetch(int32_t disc) const {
    const auto d = static_cast<std::size_t>(disc);
    __builtin_prefetch(&places_[d]);
    __builtin_prefetch(&next_[d]);
    __builtin_prefetch(&prev_[d]);
  }
  int32_t ColumnOfDisc(int32_t disc) const {
    return places_[static_cast<std::size_t>(disc)].column;
  }
  int32_t RowOfDisc(int32_t disc) const { return places_[static_cast<std::size_t>(disc)].row; }

  // Calls visit(j) for every disc j in the 3 x 3 cells around disc's cell, disc itself included.
  template <class Visit>
  void ForEachNear(int32_t disc, Visit&& visit) const {
    const int32_t c = ColumnOfDisc(disc);
    const int32_t r = RowOfDisc(disc);
    for (int32_t y = r - 1; y <= r + 1; ++y) {
      if (y < 0 || y >= side_) continue;
      for (int32_t x = c - 1; x <= c + 1; ++x) {
        if (x < 0 || x >= side_) continue;
        for (int32_t j = head_[Index(x, y)]; j >= 0; j = next_[static_cast<std::size_t>(j)]) {
          visit(j);
        }
      }
    }
  }

  // Calls visit(j) for every disc j in the three cells that became neighbours of disc's cell
  // when it last moved one cell in `direction` (a GasWall): the far row or column beyond it.
  template <class Visit>
  void ForEachNewlyNear(int32_t disc, int32_t direction, Visit&& visit) const {
    const int32_t c = ColumnOfDisc(disc);
    const int32_t r = RowOfDisc(disc);
    const bool alongX = direction == kLeftWall || direction == kRightWall;
    const int32_t step = direction == kLeftWall || direction == kBottomWall ? -1 : 1;
    for (int32_t k = -1; k <= 1; ++k) {
      const int32_t x = alongX ? c + step : c + k;
      const int32_t y = alongX ? r + k : r + step;
      if (x < 0 || x >= side_ || y < 0 || y >= side_) continue;
      for (int32_t j = head_[Index(x, y)]; j >= 0; j = next_[static_cast<std::size_t>(j)]) {
        visit(j);
      }
    }
  }

 private:
  std::size_t Index(int32_t column, int32_t row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(side_) +
           static_cast<std::size_t>(column);
  }

  int32_t side_;
  double width_;
  std::vector<int32_t> head_;  // first disc of each cell, -1 when empty
  std::vector<int32_t> next_;  // per disc; -1 ends a list
  std::vector<int32_t> prev_;  // per disc; -1 for the first of its cell
  // A disc's cell, read together: -1, -1 when not listed.
  struct Place {
    int32_t column = -1;
    int32_t row = -1;
  };
  std::vector<Place> places_;  // per disc
};
