// The simulation page's three pictures (arena, collision chart, length chart) drawn by the
// painters into RGBA buffers, with their text cells flattened for the page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "page/SimulationPage.h"
#include "painters/ArenaPainter.h"
#include "painters/RgbaCanvas.h"

enum class Picture { kArena = 0, kCountChart, kLengthChart };

// A picture's text cells as the page reads them: per cell x, baseline, pixel height, bold,
// red, green, blue, the offset and the length of its UTF-8 text in Bytes().
struct FlatTexts {
  static constexpr int kFields = 9;
  std::vector<int32_t> cells;
  std::string bytes;
};

// What a picture was painted from: equal stamps, equal pictures.
using PictureStamp = std::array<int64_t, 6>;

class PagePictures {
 public:
  // The measure must outlive the pictures.
  explicit PagePictures(const TextMeasure& measure);

  // Paints one picture of width x height device pixels at `scale` device pixels per pixel of
  // the window's design, from the page's current state (which it only reads), as the window's paint
  // boxes do: on the window's cream, with the window's font (scaled), the box's brush.
  void Paint(Picture picture, int width, int height, double scale, const SimulationPage& simulation,
             const std::string& decimalSeparator);
  // Paint, only when the picture would differ from the one last painted; returns whether it
  // painted. A running arena differs at every tick; a chart only when its histogram does.
  bool Refresh(Picture picture, int width, int height, double scale,
               const SimulationPage& simulation, const std::string& decimalSeparator);
  const RgbaCanvas* Canvas(Picture picture) const;
  const FlatTexts& Texts(Picture picture) const;
  // x, y of every pixel that sits on a wide band's edge (RgbaCanvas::EdgePixels).
  const std::vector<int32_t>& Edges(Picture picture) const;

 private:
  PictureStamp StampOf(Picture picture, int width, int height, double scale,
                       const SimulationPage& simulation) const;
  void Flatten(Picture picture);
  // The running arena into its kept buffer from the square with the recorded path kept in
  // pathLayer_, to which each paint adds only the lines into the points recorded since; false
  // when the layer cannot serve (paused, the tracer not the first disc): the caller paints in
  // full.
  bool PaintRunningArena(int width, int height, double scale, const SimulationPage& simulation);
  static void Prepare(RgbaCanvas& canvas, Picture picture, double scale);

  const TextMeasure& measure_;
  std::unique_ptr<RgbaCanvas> pathLayer_;
  PathLayer layerState_;  // what pathLayer_ holds and was drawn for
  std::array<std::unique_ptr<RgbaCanvas>, 3> canvases_;
  std::array<PictureStamp, 3> stamps_{};
  std::array<bool, 3> painted_{};
  std::array<FlatTexts, 3> texts_;
  std::array<std::vector<int32_t>, 3> edges_;
};
