// One parameter bar of the simulation window with its four labels: the title above it, its
// value at its right, the values at its ends below them.
#pragma once

#include <QLabel>
#include <QScrollBar>

// The window's parent-child tree owns the widgets; a row names them together, in place of five
// fields per bar.
struct BarRow {
  QScrollBar* bar = nullptr;
  QLabel* title = nullptr;
  QLabel* value = nullptr;  // the value at the bar's position, right-aligned at x = 996
  QLabel* min = nullptr;    // the value at the bar's minimum, from its left end
  QLabel* max = nullptr;    // the value at the bar's maximum, right-aligned at its right end
};
