// The web page's pictures from the simulation page: the arena painted onto a kept path layer and
// the charts repainted only when their statistics change are, after any steps, the pictures the
// painters draw afresh from the whole record.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "page/SimulationPage.h"
#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "stats/Intervals.h"
#include "stats/PathLengths.h"
#include "web/PagePictures.h"

extern "C" {
void fp_page_init(const char* decimalSeparator);
void fp_page_show(uint32_t seedHigh, uint32_t seedLow);
int32_t fp_page_tick(int32_t ticks);
void fp_page_toggle_pause();
int32_t fp_page_paused();
double fp_page_elapsed();
double fp_page_restarts();
int32_t fp_page_tracer_points();
int32_t fp_page_position(int32_t bar);
void fp_page_move_bar(int32_t bar, int32_t position);
const char* fp_page_label(int32_t bar, int32_t which);

// The browser's text measures, which the page's pictures import; fixed cells here.
int fp_page_text_advance(const char* /*text*/, int length, int /*pixelHeight*/, int /*bold*/) {
  return 7 * length;
}
int fp_page_text_height(int pixelHeight, int /*bold*/) {
  return pixelHeight + 2;
}
int fp_page_text_ascent(int pixelHeight, int /*bold*/) {
  return pixelHeight;
}
}

namespace {

constexpr Rgb kCream{255, 251, 240};

// The page's exports hand every call to one simulation page: driven alike, a twin page shows
// the same bars, labels, pause, clock, restarts and record.
TEST(PageExportsTest, ShowThePageState) {
  fp_page_init(",");
  SimulationPage twin(",");
  constexpr uint64_t kSeed = (uint64_t{7} << 32) | 9;
  fp_page_show(7, 9);
  twin.SeedRunsFrom(kSeed);
  twin.Show(kSeed);
  const auto compare = [&](const char* after) {
    for (int b = 0; b < kBarCount; ++b) {
      const auto bar = static_cast<Bar>(b);
      EXPECT_EQ(fp_page_position(b), twin.Position(bar)) << after;
      for (int which = 0; which < 3; ++which) {
        EXPECT_EQ(std::string(fp_page_label(b, which)),
                  twin.Label(bar, static_cast<BarLabel>(which)))
            << after;
      }
    }
    EXPECT_EQ(fp_page_paused() != 0, twin.Paused()) << after;
    EXPECT_EQ(fp_page_elapsed(), twin.Elapsed()) << after;
    EXPECT_EQ(fp_page_restarts(), static_cast<double>(twin.Restarts())) << after;
    EXPECT_EQ(fp_page_tracer_points(), static_cast<int32_t>(twin.Run()->Tracer().trajectory.size()))
        << after;
  };
  compare("the show");
  fp_page_move_bar(static_cast<int32_t>(Bar::kDiscCount), 300);
  twin.MoveBar(Bar::kDiscCount, 300);
  compare("N moved");
  EXPECT_EQ(fp_page_tick(200), 0);
  for (int i = 0; i < 200; ++i) twin.Tick();
  compare("ticks");
  fp_page_toggle_pause();
  twin.TogglePause();
  fp_page_move_bar(static_cast<int32_t>(Bar::kSize), 2000);  // clamped
  twin.MoveBar(Bar::kSize, 2000);
  compare("paused, size moved");
  EXPECT_STREQ(fp_page_label(kBarCount, 0), "");
}

// Cells of a fixed size: the pictures' texts are compared by count and place only.
class FixedMeasure final : public TextMeasure {
 public:
  int Advance(std::string_view text, FontSpec) const override {
    return 7 * static_cast<int>(text.size());
  }
  int Height(FontSpec font) const override { return font.pixelHeight + 2; }
  int Ascent(FontSpec font) const override { return font.pixelHeight; }
};

// The page adds each paint's new lines to a kept layer; after any number of ticks, a restart
// and a pause, its arena is the one PaintArena paints whole.
TEST(PagePicturesTest, KeptPathLayerPaintsTheFullArena) {
  const FixedMeasure measure;
  PagePictures pictures(measure);
  SimulationPage page(".");
  page.Show(77);
  const auto compare = [&](const char* when) {
    pictures.Paint(Picture::kArena, 484, 397, 1, page, ".");
    RgbaCanvas whole(484, 397, kCream, measure, FontSpec{}, ".");
    whole.SetBrushColor(Rgb{255, 255, 255});
    PaintArena(whole, 484, 397, page.Run(), page.Paused(), page.Lines());
    EXPECT_TRUE(pictures.Canvas(Picture::kArena)->Pixels() == whole.Pixels()) << when;
  };
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < 1 + frame % 7; ++i) page.Tick();
    compare("running");
  }
  EXPECT_GT(page.Run()->Tracer().trajectory.size(), 10u);
  page.MoveBar(Bar::kGroupSize, 5);
  for (int i = 0; i < 100; ++i) page.Tick();
  compare("after a restart");
  page.TogglePause();
  compare("paused");
  page.TogglePause();
  page.Tick();
  compare("resumed");
}

// One step of a chart case: ticks, then what is done to the page before the pictures.
enum class Then { kNothing, kPause, kResume, kMoveLength, kMoveGroupSize, kRestartShow };
struct ChartStep {
  int ticks;
  Then then;
};

// The chart that the painters draw from the whole record: the count chart from intervals cut
// afresh, the length chart from all group lengths binned afresh (the bin width only rises with
// the largest length, so one binning of the whole record gives the width of many).
std::unique_ptr<RgbaCanvas> FullChart(Picture picture, const SimulationPage& page,
                                      const TextMeasure& measure) {
  const int width = picture == Picture::kCountChart ? 441 : 545;
  auto canvas = std::make_unique<RgbaCanvas>(width, 162, kCream, measure, FontSpec{}, ".");
  canvas->SetBrushColor(kCream);
  const PoissonLaw poisson;
  const SimulationRun& run = *page.Run();
  CountTree tree(CompareCountRecords);
  if (picture == Picture::kCountChart) {
    const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
    PaintCountChart(*canvas, width, 162, &run, FillCountHistogram(tree, lines.get()), poisson);
  } else {
    const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
    double binWidth = kInitialBinWidth;
    const CountTree* binned = BinLengths(tree, binWidth, lengths.get());
    PaintLengthChart(*canvas, width, 162, &run, binned, binWidth, poisson);
  }
  return canvas;
}

struct ChartCase {
  const char* name;
  std::vector<ChartStep> steps;
  int discs;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ChartCase& c, std::ostream* out) {
  *out << c.name;
}

class PageChartsTest : public ::testing::TestWithParam<ChartCase> {};

// After every step each chart is the one drawn from the whole record, and a picture left
// unpainted (nothing changed) is still that one.
TEST_P(PageChartsTest, EqualTheFullRecomputation) {
  const ChartCase& c = GetParam();
  const FixedMeasure measure;
  PagePictures pictures(measure);
  SimulationPage page(".");
  page.Show(31);
  page.MoveBar(Bar::kDiscCount, c.discs);
  for (const ChartStep& step : c.steps) {
    for (int i = 0; i < step.ticks; ++i) page.Tick();
    switch (step.then) {
      case Then::kNothing:
        break;
      case Then::kPause:
      case Then::kResume:
        page.TogglePause();
        break;
      case Then::kMoveLength:
        page.MoveBar(Bar::kLength, 700);
        break;
      case Then::kMoveGroupSize:
        page.MoveBar(Bar::kGroupSize, 6);
        break;
      case Then::kRestartShow:
        page.Show(32);
        break;
    }
    // The intervals follow the run only from the next tick after a restart.
    if (step.then == Then::kMoveLength || step.then == Then::kMoveGroupSize) page.Tick();
    for (const Picture p : {Picture::kCountChart, Picture::kLengthChart}) {
      const int width = p == Picture::kCountChart ? 441 : 545;
      pictures.Refresh(p, width, 162, 1, page, ".");
      const std::unique_ptr<RgbaCanvas> whole = FullChart(p, page, measure);
      ASSERT_NE(pictures.Canvas(p), nullptr);
      EXPECT_TRUE(pictures.Canvas(p)->Pixels() == whole->Pixels())
          << "picture " << static_cast<int>(p) << " after " << step.ticks << " ticks";
      EXPECT_EQ(pictures.Texts(p).cells.size(), whole->Texts().size() * FlatTexts::kFields);
      EXPECT_FALSE(pictures.Refresh(p, width, 162, 1, page, "."));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PageChartsTest,
    ::testing::Values(
        ChartCase{"ManyShortGrowthsThenLongOnes",
                  {{1, Then::kNothing},
                   {1, Then::kNothing},
                   {3, Then::kNothing},
                   {40, Then::kNothing},
                   {400, Then::kNothing},
                   {2000, Then::kNothing}},
                  350},
        ChartCase{
            "PausedAndResumed",
            {{300, Then::kPause}, {50, Then::kNothing}, {0, Then::kResume}, {300, Then::kNothing}},
            200},
        ChartCase{"LAndKChanged",
                  {{600, Then::kMoveLength},
                   {5, Then::kNothing},
                   {600, Then::kMoveGroupSize},
                   {1, Then::kNothing},
                   {900, Then::kNothing}},
                  350},
        ChartCase{"ANewShow",
                  {{800, Then::kRestartShow}, {1, Then::kNothing}, {700, Then::kNothing}},
                  100}),
    [](const ::testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.name); });

}  // namespace
