// What the windows and the web page's pictures share of their look: the background colours and
// the windows' own font size. One table, read by the Qt windows, the web pictures and (through a
// test) the web page's stylesheet.
#pragma once

#include "painters/PixelCanvas.h"

// RGB. The simulation and about windows' background: a warm off-white that a lecture hall's
// projector shows without glare, under the white arena and charts.
constexpr Rgb kWindowCream{255, 251, 240};
// RGB. The arena's square, the paint boxes' brush and the chart titles' background.
constexpr Rgb kPaperWhite{255, 255, 255};
// RGB. The windows' text, in which the charts write their figures.
constexpr Rgb kWindowText{0, 0, 0};
// Character height in design pixels of a window's default font (Tahoma), which the charts'
// texts use.
constexpr int kWindowFontPixels = 11;
