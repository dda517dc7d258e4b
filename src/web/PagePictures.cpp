// Painting the arena and the charts for the page, and flattening their text cells.
#include "web/PagePictures.h"

#include <algorithm>
#include <cstring>

#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "painters/WindowLook.h"

namespace {

// The enumerators run 0, 1, 2 and index the arrays of three directly; a fourth picture needs all
// of those arrays lengthened.
std::size_t IndexOf(Picture picture) {
  return static_cast<std::size_t>(picture);
}

// The scale's bits, so that a stamp tells every scale from every other.
int64_t BitsOf(double scale) {
  // Copying the representation keeps fractions apart: a cast to an integer would turn 1.25 and 1.5
  // both into 1.
  int64_t bits = 0;
  std::memcpy(&bits, &scale, sizeof bits);
  return bits;
}

}  // namespace

PagePictures::PagePictures(const TextMeasure& measure) : measure_(measure) {}

// Whatever a painter reads must enter its picture's stamp, or Refresh would keep an outdated
// picture. The decimal separator is left out because a Page keeps one for its whole life.
PictureStamp PagePictures::StampOf(Picture picture, int width, int height, double scale,
                                   const SimulationPage& simulation) const {
  // Width fills the high 32 bits and height the low ones, so 800 x 600 gives 800 * 2^32 + 600. The
  // unsigned cast keeps a negative height from spreading its sign over the width.
  const int64_t size = (static_cast<int64_t>(width) << 32) | static_cast<uint32_t>(height);
  switch (picture) {
    case Picture::kArena:
      // Paused, the intervals are shown, which only a tick, a pause or a show replaces.
      return {size,
              BitsOf(scale),
              simulation.Generation(),
              simulation.Advances(),
              (simulation.Paused() ? 1 : 0) | (simulation.TraceShown() ? 2 : 0) |
                  (simulation.Projector() ? 4 : 0),
              simulation.IntervalsVersion()};
    // Advances() is left out, so ticks that leave the intervals' version alone cost no repaint.
    // The flags are bits: corrected laws and projector together give 3. The closing 0 only fills
    // the sixth place.
    case Picture::kCountChart:
      return {size,
              BitsOf(scale),
              simulation.Generation(),
              simulation.IntervalsVersion(),
              (simulation.CorrectedLaws() ? 1 : 0) | (simulation.Projector() ? 2 : 0),
              0};
    case Picture::kLengthChart:
      return {size,
              BitsOf(scale),
              simulation.Generation(),
              simulation.LengthsVersion(),
              (simulation.CorrectedLaws() ? 1 : 0) | (simulation.Projector() ? 2 : 0),
              0};
  }
  return {};
}

bool PagePictures::Refresh(Picture picture, int width, int height, double scale,
                           const SimulationPage& simulation, const std::string& decimalSeparator) {
  const PictureStamp stamp = StampOf(picture, width, height, scale, simulation);
  // Stamps start as zeros, which describe no paint, so painted_ has to confirm that there was one
  // before the comparison counts.
  if (painted_[IndexOf(picture)] && stamp == stamps_[IndexOf(picture)]) return false;
  Paint(picture, width, height, scale, simulation, decimalSeparator);
  return true;
}

void PagePictures::Paint(Picture picture, int width, int height, double scale,
                         const SimulationPage& simulation, const std::string& decimalSeparator) {
  // Recorded here and not in Refresh, ahead of the early return below, so that a direct Paint also
  // spares the next Refresh when nothing has changed since.
  stamps_[IndexOf(picture)] = StampOf(picture, width, height, scale, simulation);
  painted_[IndexOf(picture)] = true;
  // When this declines, it has touched neither the layer nor the canvas, and the full paint below
  // takes over.
  if (picture == Picture::kArena && PaintRunningArena(width, height, scale, simulation)) {
    Flatten(picture);
    return;
  }
  auto& canvas = canvases_[IndexOf(picture)];
  // The former canvas is freed here, so row pointers taken from it are no longer valid, even at
  // the same size.
  canvas = std::make_unique<RgbaCanvas>(width, height, kWindowCream, measure_, FontSpec{},
                                        decimalSeparator);
  Prepare(*canvas, picture, scale);
  const SimulationRun* run = simulation.Run();
  switch (picture) {
    case Picture::kArena:
      PaintArena(*canvas, width, height, run, simulation.Paused(), simulation.Lines(),
                 ProfileFor(simulation.Projector()),
                 simulation.TraceShown() ? TracerPath::kShown : TracerPath::kHidden);
      break;
    case Picture::kCountChart:
      PaintCountChart(*canvas, width, height, run, simulation.CountHistogram(),
                      simulation.Poisson(), simulation.CorrectedCountMean(),
                      ProfileFor(simulation.Projector()));
      break;
    case Picture::kLengthChart:
      PaintLengthChart(*canvas, width, height, run, simulation.BinnedLengths(),
                       simulation.BinWidth(), simulation.Poisson(),
                       simulation.CorrectedLengthRate(), ProfileFor(simulation.Projector()));
      break;
  }
  Flatten(picture);
}

void PagePictures::Prepare(RgbaCanvas& canvas, Picture picture, double scale) {
  // The paint box's state before its handler runs: the window's font in the window-text
  // colour, at the scale; the arena's white brush or the box's cream; the default pen.
  canvas.SetDesignScale(scale);
  // The design scale is set first because the font height goes through Scaled.
  canvas.SetAppFont(FontSpec{canvas.Scaled(kWindowFontPixels), false});
  canvas.SetBrushColor(picture == Picture::kArena ? kPaperWhite : kWindowCream);
  canvas.SetFontColor(kWindowText);
  canvas.SetPenColor(kWindowText);
  canvas.SetPenWidth(1);
}

// Needs a canvas already in place, so both paint paths call it last. It refills the vectors and
// the string, which ends the validity of pointers into them.
void PagePictures::Flatten(Picture picture) {
  const RgbaCanvas& canvas = *canvases_[IndexOf(picture)];
  FlatTexts& flat = texts_[IndexOf(picture)];
  flat.cells.clear();
  flat.bytes.clear();
  for (const TextCellRecord& t : canvas.Texts()) {
    // The offset is read before the text is appended: "0.5" then "12" give offsets 0 and 3,
    // lengths 3 and 2, and bytes "0.512". Nothing separates the texts, so a reader needs both
    // numbers.
    flat.cells.insert(
        flat.cells.end(),
        {t.x, t.baseline, t.font.pixelHeight, t.font.bold ? 1 : 0, t.color.r, t.color.g, t.color.b,
         static_cast<int32_t>(flat.bytes.size()), static_cast<int32_t>(t.text.size())});
    flat.bytes += t.text;
  }
  std::vector<int32_t>& edges = edges_[IndexOf(picture)];
  edges.clear();
  for (const EdgePixel& p : canvas.EdgePixels()) edges.insert(edges.end(), {p.x, p.y});
}

const std::vector<int32_t>& PagePictures::Edges(Picture picture) const {
  return edges_[IndexOf(picture)];
}

bool PagePictures::PaintRunningArena(int width, int height, double scale,
                                     const SimulationPage& simulation) {
  const SimulationRun* run = simulation.Run();
  // The null test comes first because the last one reads through run.
  if (run == nullptr || simulation.Paused() || !run->model.discs.front().isTracer) return false;
  const PainterProfile& profile = ProfileFor(simulation.Projector());
  const TracerPath tracerPath = simulation.TraceShown() ? TracerPath::kShown : TracerPath::kHidden;
  const std::vector<Vector>& path = run->Tracer().trajectory;
  const int side = std::min(width, height);
  // The profile enters by address, so switching the projector changes the key when ProfileFor
  // returns another object.
  const PathLayerKey key{width, height, scale, simulation.Generation(), &profile, tracerPath};
  // The layer is started afresh when there is none or when its state cannot be extended to this
  // key and number of points; otherwise the lines already drawn stay.
  const bool blank = !pathLayer_ || !layerState_.Extends(key, path.size());
  if (blank) {
    pathLayer_ = std::make_unique<RgbaCanvas>(width, height, kWindowCream, measure_, FontSpec{},
                                              std::string());
    pathLayer_->SetDesignScale(scale);
  }
  layerState_.Extend(*pathLayer_, blank, key, path);
  // The picture's buffer is kept between paints of one size: every pixel is the layer's again.
  auto& canvas = canvases_[IndexOf(Picture::kArena)];
  // A canvas left by a full paint of the same size is reused as well.
  if (!canvas || canvas->Width() != width || canvas->Height() != height) {
    canvas = std::make_unique<RgbaCanvas>(width, height, kWindowCream, measure_, FontSpec{},
                                          std::string());
  }
  // Records of the former paint must go, or Flatten would hand its text cells over again.
  canvas->ForgetRecords();
  Prepare(*canvas, Picture::kArena, scale);
  canvas->CopyPixels(*pathLayer_);
  // Discs go onto the canvas after the copy and never onto the layer, where their old positions
  // would stay visible.
  DrawDiscs(*canvas, side, run->model, true, profile, tracerPath);
  return true;
}

// Null until the picture's first paint.
const RgbaCanvas* PagePictures::Canvas(Picture picture) const {
  return canvases_[IndexOf(picture)].get();
}

const FlatTexts& PagePictures::Texts(Picture picture) const {
  return texts_[IndexOf(picture)];
}
