// Painting the arena and the charts for the page, and flattening their text cells.
#include "web/PagePictures.h"

#include <algorithm>

#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"

namespace {

constexpr Rgb kCream{255, 251, 240};  // the window's background
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kWindowText{0, 0, 0};
constexpr FontSpec kWindowFont{11, false};

std::size_t IndexOf(Picture picture) {
  return static_cast<std::size_t>(picture);
}

}  // namespace

PagePictures::PagePictures(const TextMeasure& measure) : measure_(measure) {}

void PagePictures::Paint(Picture picture, int width, int height, WebSimulation& simulation,
                         const std::string& decimalSeparator) {
  auto& canvas = canvases_[IndexOf(picture)];
  canvas =
      std::make_unique<RgbaCanvas>(width, height, kCream, measure_, kWindowFont, decimalSeparator);
  canvas->SetBrushColor(picture == Picture::kArena ? kWhite : kCream);
  canvas->SetFontColor(kWindowText);
  SimulationRun* run = simulation.Run();
  switch (picture) {
    case Picture::kArena:
      if (!PaintRunningArena(*canvas, width, height, simulation)) {
        PaintArena(*canvas, width, height, run, simulation.Paused(), simulation.Lines());
      }
      break;
    case Picture::kCountChart:
      PaintCountChart(*canvas, width, height, run, simulation.Lines(), poisson_);
      break;
    case Picture::kLengthChart:
      PaintLengthChart(*canvas, width, height, run, poisson_);
      break;
  }
  FlatTexts& flat = texts_[IndexOf(picture)];
  flat.cells.clear();
  flat.bytes.clear();
  for (const TextCellRecord& t : canvas->Texts()) {
    flat.cells.insert(
        flat.cells.end(),
        {t.x, t.baseline, t.font.pixelHeight, t.font.bold ? 1 : 0, t.color.r, t.color.g, t.color.b,
         static_cast<int32_t>(flat.bytes.size()), static_cast<int32_t>(t.text.size())});
    flat.bytes += t.text;
  }
  std::vector<int32_t>& edges = edges_[IndexOf(picture)];
  edges.clear();
  for (const EdgePixel& p : canvas->EdgePixels()) edges.insert(edges.end(), {p.x, p.y});
}

const std::vector<int32_t>& PagePictures::Edges(Picture picture) const {
  return edges_[IndexOf(picture)];
}

bool PagePictures::PaintRunningArena(RgbaCanvas& canvas, int width, int height,
                                     WebSimulation& simulation) {
  const SimulationRun* run = simulation.Run();
  if (run == nullptr || simulation.Paused() || !run->model.discs.front().isTracer) return false;
  const std::vector<Vector>& path = run->Tracer().trajectory;
  const int side = std::min(width, height);
  if (!pathLayer_ || pathLayer_->Width() != width || pathLayer_->Height() != height ||
      layerGeneration_ != simulation.Generation() || path.size() < layerPoints_) {
    pathLayer_ =
        std::make_unique<RgbaCanvas>(width, height, kCream, measure_, kWindowFont, std::string());
    DrawArenaSquare(*pathLayer_, side);
    layerGeneration_ = simulation.Generation();
    layerPoints_ = 0;
  }
  DrawRecordedPath(*pathLayer_, side, path, layerPoints_);
  layerPoints_ = path.size();
  canvas.CopyPixels(*pathLayer_);
  DrawDiscs(canvas, side, run->model, true);
  return true;
}

const RgbaCanvas* PagePictures::Canvas(Picture picture) const {
  return canvases_[IndexOf(picture)].get();
}

const FlatTexts& PagePictures::Texts(Picture picture) const {
  return texts_[IndexOf(picture)];
}
