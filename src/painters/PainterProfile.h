// The colours and pen widths that the arena and the charts draw with: the designed profile, and
// one for a washed-out lecture-hall projector that colour-blind viewers can also read.
#pragma once

#include <array>

#include "painters/PixelCanvas.h"

// Widths are design pixels (the painters scale them with the canvas). Every colour that carries
// a meaning against another (a law against its bars, one interval against the next, the tracer
// against the other discs) differs from it in lightness, not in hue alone.
struct PainterProfile {
  // The arena.
  Rgb discColor;
  Rgb tracerColor;
  Rgb pathColor;                      // the tracer's path while running
  int pathWidth;                      // pixels
  std::array<Rgb, 2> intervalColors;  // the paused view's intervals, taken in turn
  int intervalWidth;                  // pixels
  // The charts.
  Rgb gridColor;
  Rgb countBarColor;   // chart 1's bars
  Rgb lengthBarColor;  // chart 2's bars
  Rgb lawColor;        // both charts' laws
  int lawWidth;        // pixels
};

// The window as designed: black discs and path, a red tracer; red and green intervals; a grey
// grid, green and blue bars under red laws.
inline constexpr PainterProfile kDesignedProfile{
    .discColor = {0, 0, 0},
    .tracerColor = {255, 0, 0},
    .pathColor = {0, 0, 0},
    .pathWidth = 2,
    .intervalColors = {Rgb{255, 0, 0}, Rgb{0, 128, 0}},
    .intervalWidth = 3,
    .gridColor = {128, 128, 128},
    .countBarColor = {0, 128, 0},
    .lengthBarColor = {0, 0, 255},
    .lawColor = {255, 0, 0},
    .lawWidth = 3,
};

// For a projector: thicker pens and a darker grid that survive its washed-out picture, and the
// red-green pairs replaced by an orange and a navy that differ in lightness by at least 3:1 (the
// WCAG contrast ratio), which every kind of colour blindness leaves apart: light orange and sky
// blue bars under a navy law, a vermilion and a navy interval, a vermilion tracer among black
// discs.
inline constexpr PainterProfile kProjectorProfile{
    .discColor = {0, 0, 0},
    .tracerColor = {230, 97, 0},
    .pathColor = {0, 0, 0},
    .pathWidth = 3,
    .intervalColors = {Rgb{230, 97, 0}, Rgb{0, 45, 130}},
    .intervalWidth = 5,
    .gridColor = {80, 80, 80},
    .countBarColor = {230, 159, 0},
    .lengthBarColor = {86, 180, 233},
    .lawColor = {0, 45, 130},
    .lawWidth = 5,
};

// The profile the page's choice names: the projector's while it is on, else the designed one.
constexpr const PainterProfile& ProfileFor(bool projector) {
  return projector ? kProjectorProfile : kDesignedProfile;
}
