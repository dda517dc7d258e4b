// The web page's lecture tools below its script: each action of the page's table of keys that
// fp_page_act hands on does what the page's own function does, and the pictures follow the
// hidden trace and the corrected laws as the painters draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "page/PageKeys.h"
#include "page/SimulationPage.h"
#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "web/PagePictures.h"

extern "C" {
void fp_page_init(const char* decimalSeparator);
void fp_page_show(uint32_t seedHigh, uint32_t seedLow);
int32_t fp_page_tick(int32_t ticks);
int32_t fp_page_act(int32_t action);
int32_t fp_page_paused();
double fp_page_elapsed();
double fp_page_steps_this_run();
int32_t fp_page_slow_motion_divisor();
int32_t fp_page_trace_shown();
int32_t fp_page_projector();
int32_t fp_page_exact_dynamics();
int32_t fp_page_corrected_laws();
const char* fp_page_run_seed_text();
const char* fp_page_key_role(int32_t row);
int32_t fp_page_key_action(int32_t row);
int32_t fp_page_key_count();
}

namespace {

constexpr Rgb kCream{255, 251, 240};

// What the exports read back of the page, and the same of a twin page.
std::string ExportedState() {
  return std::to_string(fp_page_paused()) + " " + std::to_string(fp_page_elapsed()) + " " +
         std::to_string(fp_page_steps_this_run()) + " " +
         std::to_string(fp_page_slow_motion_divisor()) + " " +
         std::to_string(fp_page_trace_shown()) + " " + std::to_string(fp_page_projector()) + " " +
         std::to_string(fp_page_exact_dynamics()) + " " + std::to_string(fp_page_corrected_laws()) +
         " " + fp_page_run_seed_text();
}
std::string StateOf(const SimulationPage& p) {
  return std::to_string(p.Paused() ? 1 : 0) + " " + std::to_string(p.Elapsed()) + " " +
         std::to_string(static_cast<double>(p.StepsThisRun())) + " " +
         std::to_string(p.SlowMotionDivisor()) + " " + std::to_string(p.TraceShown() ? 1 : 0) +
         " " + std::to_string(p.Projector() ? 1 : 0) + " " +
         std::to_string(p.RunDynamics() == Dynamics::kExact ? 1 : 0) + " " +
         std::to_string(p.CorrectedLaws() ? 1 : 0) + " " + std::to_string(p.RunSeed());
}

// Each action in turn, some twice (a toggle back, slow motion to its end), on the exports and
// on a twin page driven by the page's own functions: the same state after every one.
TEST(PageToolExportsTest, EachActionIsThePagesOwn) {
  fp_page_init(".");
  SimulationPage twin(".");
  constexpr uint64_t kSeed = 4242;
  fp_page_show(0, static_cast<uint32_t>(kSeed));
  twin.SeedRunsFrom(kSeed);
  twin.Show(kSeed);
  fp_page_tick(50);
  for (int i = 0; i < 50; ++i) twin.Tick();
  const std::vector<std::pair<PageAction, std::function<void()>>> cases = {
      {PageAction::kPause, [&] { twin.TogglePause(); }},
      {PageAction::kStep, [&] { twin.Step(); }},
      {PageAction::kStep, [&] { twin.Step(); }},
      {PageAction::kSlower, [&] { twin.Slower(); }},
      {PageAction::kSlower, [&] { twin.Slower(); }},
      {PageAction::kFaster, [&] { twin.Faster(); }},
      {PageAction::kTrace, [&] { twin.ToggleTrace(); }},
      {PageAction::kProjector, [&] { twin.ToggleProjector(); }},
      {PageAction::kCorrectedLaws, [&] { twin.ToggleCorrectedLaws(); }},
      {PageAction::kDynamics, [&] { twin.ToggleDynamics(); }},
      {PageAction::kStep, [&] { twin.Step(); }},
      {PageAction::kDynamics, [&] { twin.ToggleDynamics(); }},
      {PageAction::kReset, [&] { twin.Reset(); }},
      {PageAction::kPause, [&] { twin.TogglePause(); }},
      {PageAction::kStep, [&] { twin.Step(); }},
  };
  for (const auto& [action, onTwin] : cases) {
    EXPECT_EQ(fp_page_act(static_cast<int32_t>(action)), 1) << static_cast<int>(action);
    onTwin();
    EXPECT_EQ(ExportedState(), StateOf(twin)) << "after action " << static_cast<int>(action);
  }
  // The front end's own actions leave the page alone and say so.
  for (const PageAction own :
       {PageAction::kKeyHelp, PageAction::kSave, PageAction::kFullScreen, PageAction::kClose}) {
    EXPECT_EQ(fp_page_act(static_cast<int32_t>(own)), 0);
    EXPECT_EQ(ExportedState(), StateOf(twin));
  }
  // Every row of the table has a role by which the script knows it, each a different one.
  std::vector<std::string> roles;
  for (int32_t row = 0; row < fp_page_key_count(); ++row) {
    EXPECT_EQ(fp_page_key_action(row), static_cast<int32_t>(kPageKeys[row].action));
    roles.emplace_back(fp_page_key_role(row));
    EXPECT_FALSE(roles.back().empty()) << row;
  }
  std::sort(roles.begin(), roles.end());
  EXPECT_EQ(std::unique(roles.begin(), roles.end()), roles.end());
}

class FixedMeasure final : public TextMeasure {
 public:
  int Advance(std::string_view text, FontSpec) const override {
    return 7 * static_cast<int>(text.size());
  }
  int Height(FontSpec font) const override { return font.pixelHeight + 2; }
  int Ascent(FontSpec font) const override { return font.pixelHeight; }
};

// A toggle repaints the picture (Refresh sees it), and what it paints is the painters' picture
// with the same choice, which differs from the one before.
TEST(PageToolsPicturesTest, HiddenTraceAndCorrectedLawsAreThePaintersPictures) {
  const FixedMeasure measure;
  PagePictures pictures(measure);
  SimulationPage page(".");
  page.Show(77);
  for (int i = 0; i < 400; ++i) page.Tick();
  const auto painted = [&](Picture picture) { return pictures.Canvas(picture)->Pixels(); };
  pictures.Paint(Picture::kArena, 484, 397, 1, page, ".");
  const std::vector<uint8_t> traced = painted(Picture::kArena);
  page.ToggleTrace();
  EXPECT_TRUE(pictures.Refresh(Picture::kArena, 484, 397, 1, page, "."));
  RgbaCanvas arena(484, 397, kCream, measure, FontSpec{}, ".");
  arena.SetBrushColor(Rgb{255, 255, 255});
  PaintArena(arena, 484, 397, page.Run(), false, page.Lines(), kDesignedProfile,
             TracerPath::kHidden);
  EXPECT_TRUE(painted(Picture::kArena) == arena.Pixels());
  EXPECT_FALSE(traced == arena.Pixels());
  // The projector's colours, the path still hidden.
  page.ToggleProjector();
  EXPECT_TRUE(pictures.Refresh(Picture::kArena, 484, 397, 1, page, "."));
  RgbaCanvas projected(484, 397, kCream, measure, FontSpec{}, ".");
  projected.SetBrushColor(Rgb{255, 255, 255});
  PaintArena(projected, 484, 397, page.Run(), false, page.Lines(), kProjectorProfile,
             TracerPath::kHidden);
  EXPECT_TRUE(painted(Picture::kArena) == projected.Pixels());
  EXPECT_FALSE(projected.Pixels() == arena.Pixels());
  page.ToggleProjector();

  for (const Picture chart : {Picture::kCountChart, Picture::kLengthChart}) {
    const int width = chart == Picture::kCountChart ? 441 : 545;
    pictures.Paint(chart, width, 162, 1, page, ".");
    const std::vector<uint8_t> dilute = painted(chart);
    page.ToggleCorrectedLaws();
    EXPECT_TRUE(pictures.Refresh(chart, width, 162, 1, page, "."));
    RgbaCanvas corrected(width, 162, kCream, measure, FontSpec{}, ".");
    corrected.SetBrushColor(kCream);
    if (chart == Picture::kCountChart) {
      PaintCountChart(corrected, width, 162, page.Run(), page.CountHistogram(), page.Poisson(),
                      page.CorrectedCountMean());
    } else {
      PaintLengthChart(corrected, width, 162, page.Run(), page.BinnedLengths(), page.BinWidth(),
                       page.Poisson(), page.CorrectedLengthRate());
    }
    EXPECT_TRUE(painted(chart) == corrected.Pixels()) << static_cast<int>(chart);
    EXPECT_FALSE(dilute == corrected.Pixels()) << static_cast<int>(chart);
    page.ToggleCorrectedLaws();
  }
}

}  // namespace
