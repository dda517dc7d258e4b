// The C functions of the simulation page: the bars, the ticks, the pause, the pictures, and the
// run's figures and JSON as the desktop's tooltips show them and its save writes them.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/PageKeys.h"
#include "page/SimulationPage.h"
#include "painters/WindowLook.h"
#include "report/PageFigures.h"
#include "report/Writers.h"
#include "run/SeedText.h"
#include "web/PagePictures.h"
#include "web/PageTextMeasure.h"

namespace {

// The page's one simulation and its pictures, made by fp_page_init; they live as long as the
// page. Every rule of the page is the simulation's; these functions only hand calls through.
struct Page {
  explicit Page(const std::string& separator)
      : decimalSeparator(separator), simulation(separator) {}
  std::string decimalSeparator;
  SimulationPage simulation;
  PageTextMeasure measure;
  PagePictures pictures{measure};
};
std::unique_ptr<Page> page;
std::string seedRefusal;  // the message of the last seed refused
// The words of a refusal in the page's language (SeedRefusal's placeholders).
std::string refusalWords(kSeedRefusalWords);
std::string runJson;      // the last fp_page_run_json()
std::string runSeedText;  // the last fp_page_run_seed_text()
std::string figureTexts;  // the last fp_page_figure_texts()
std::string toolsState;   // the last fp_page_tools_state()
std::string keyName;      // the last fp_page_key_name()

constexpr int kFigureDigits = 6;  // significant digits of every figure, as the window's tooltips

// A figure as the window's tooltips write it: six significant digits, the shorter of the fixed
// and the exponent form, the user's decimal separator; empty for a figure that is undefined.
std::string FigureText(const std::optional<double>& v, const std::string& separator) {
  if (!v) return "";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*g", kFigureDigits, *v);
  std::string text(buffer);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, separator);
  return text;
}

bool ValidBar(int32_t bar) {
  return bar >= 0 && bar < kBarCount;
}
bool ValidKey(int32_t row) {
  return row >= 0 && row < static_cast<int32_t>(kPageKeys.size());
}

// The name by which the page's script knows an action: the script does the front end's own
// actions (pause through its button, save, full screen, key help, close) and hands every
// other one to fp_page_act.
const char* RoleOf(PageAction action) {
  switch (action) {
    case PageAction::kPause:
      return "pause";
    case PageAction::kStep:
      return "step";
    case PageAction::kSlower:
      return "slower";
    case PageAction::kFaster:
      return "faster";
    case PageAction::kReset:
      return "reset";
    case PageAction::kTrace:
      return "trace";
    case PageAction::kProjector:
      return "projector";
    case PageAction::kDynamics:
      return "dynamics";
    case PageAction::kCorrectedLaws:
      return "correctedLaws";
    case PageAction::kKeyHelp:
      return "keyHelp";
    case PageAction::kSave:
      return "save";
    case PageAction::kFullScreen:
      return "fullScreen";
    case PageAction::kClose:
      return "close";
  }
  return "";
}

bool ValidPicture(int32_t picture) {
  return picture >= 0 && picture <= static_cast<int32_t>(Picture::kLengthChart);
}

}  // namespace

extern "C" {

// decimalSeparator: UTF-8, from the browser's language. Replaces any earlier page state.
void fp_page_init(const char* decimalSeparator) {
  page = std::make_unique<Page>(decimalSeparator == nullptr ? "." : decimalSeparator);
}

// The seed written in the page's address, `length` bytes of UTF-8 (a NUL among them is a byte
// like any other, never the end). 1 with words[0] and words[1] the seed's high and low 32 bits;
// 0 when it is refused, fp_page_seed_refusal() then saying why in the desktop's words.
int32_t fp_page_read_seed(const char* text, int32_t length, uint32_t* words) {
  const std::string_view written(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::optional<uint64_t> seed = ReadSeed(written);
  if (!seed) {
    seedRefusal = SeedRefusal(written, "?seed=", refusalWords);
    return 0;
  }
  words[0] = static_cast<uint32_t>(*seed >> 32);
  words[1] = static_cast<uint32_t>(*seed & 0xffffffffU);
  return 1;
}

const char* fp_page_seed_refusal() {
  return seedRefusal.c_str();
}

// The words of the refusals read from now on (UTF-8, with SeedRefusal's %1, %2 and %3); the
// desktop's English ones for nullptr.
void fp_page_set_refusal_words(const char* words) {
  refusalWords = words == nullptr ? std::string(kSeedRefusalWords) : std::string(words);
}

// A new show whose runs are seeded seed, seed + 1, ... (the page gives either the address's
// ?seed= or fresh random bits at every show).
void fp_page_show(uint32_t seedHigh, uint32_t seedLow) {
  if (!page) return;
  const uint64_t seed = (static_cast<uint64_t>(seedHigh) << 32) | seedLow;
  page->simulation.SeedRunsFrom(seed);
  page->simulation.Show(seed);
}

// Runs `ticks` ticks; returns 1 when one of them stopped the run at the time limit.
int32_t fp_page_tick(int32_t ticks) {
  if (!page) return 0;
  bool stopped = false;
  for (int32_t i = 0; i < ticks; ++i) stopped = page->simulation.Tick() || stopped;
  return stopped ? 1 : 0;
}

void fp_page_toggle_pause() {
  if (page) page->simulation.TogglePause();
}

int32_t fp_page_paused() {
  return page && page->simulation.Paused() ? 1 : 0;
}

double fp_page_elapsed() {
  return page ? page->simulation.Elapsed() : 0;
}

double fp_page_restarts() {
  return page ? static_cast<double>(page->simulation.Restarts()) : 0;
}

int32_t fp_page_tracer_points() {
  if (!page || page->simulation.Run() == nullptr) return 0;
  return static_cast<int32_t>(page->simulation.Run()->Tracer().trajectory.size());
}

// The current run's seed, words[0] its high and words[1] its low 32 bits, and its disc count;
// 0 (words untouched) before the first show.
int32_t fp_page_run_seed(uint32_t* words) {
  if (!page || page->simulation.Run() == nullptr) return 0;
  const uint64_t seed = page->simulation.RunSeed();
  words[0] = static_cast<uint32_t>(seed >> 32);
  words[1] = static_cast<uint32_t>(seed & 0xffffffffU);
  return static_cast<int32_t>(page->simulation.Run()->model.discs.size());
}

// The charts' measured means beside their laws', as the desktop's tooltips give them: out[0]
// collisions per interval and out[1] the Poisson law's mean; out[2] the path over k collisions
// (box units) and out[3] the Erlang law's mean k/nu0; out[4] k. A mean not yet measured is NaN.
void fp_page_means(double* out) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 5; ++i) out[i] = kNone;
  if (!page) return;
  const std::optional<Summary> figures = FiguresOf(page->simulation);
  if (!figures) return;
  out[0] = figures->meanCollisions.value_or(kNone);
  out[1] = figures->poissonMean;
  out[2] = figures->groups > 0 ? figures->meanGroupLength.value_or(kNone) : kNone;
  out[3] = figures->lengthLawMean;
  out[4] = page->simulation.Run()->groupSize;
}

int32_t fp_page_bar_min(int32_t bar) {
  return ValidBar(bar) ? kBarRanges[static_cast<std::size_t>(bar)].min : 0;
}

int32_t fp_page_bar_max(int32_t bar) {
  return ValidBar(bar) ? kBarRanges[static_cast<std::size_t>(bar)].max : 0;
}

int32_t fp_page_position(int32_t bar) {
  return page && ValidBar(bar) ? page->simulation.Position(static_cast<Bar>(bar)) : 0;
}

void fp_page_move_bar(int32_t bar, int32_t position) {
  if (page && ValidBar(bar)) page->simulation.MoveBar(static_cast<Bar>(bar), position);
}

// which: 0 the bar's minimum, 1 its maximum, 2 its value; valid until the bar's next change.
const char* fp_page_label(int32_t bar, int32_t which) {
  if (!page || !ValidBar(bar)) return "";
  if (which < 0 || which > static_cast<int32_t>(BarLabel::kValue)) return "";
  return page->simulation.Label(static_cast<Bar>(bar), static_cast<BarLabel>(which)).c_str();
}

// The pixel height of the pictures' text at one device pixel per design pixel.
int32_t fp_page_font_pixels() {
  return kWindowFontPixels;
}

// Paints a picture of width x height device pixels, scale of them per design pixel, and
// returns its RGBA rows (width x height x 4 bytes), valid until the same picture is painted
// again.
const uint8_t* fp_page_paint(int32_t picture, int32_t width, int32_t height, double scale) {
  if (!page || !ValidPicture(picture)) return nullptr;
  page->pictures.Paint(static_cast<Picture>(picture), width, height, scale, page->simulation,
                       page->decimalSeparator);
  return page->pictures.Canvas(static_cast<Picture>(picture))->Pixels().data();
}

// Paints the picture as fp_page_paint does when it would differ from the last one painted;
// returns 1 when it painted (fp_page_pixels then has the new rows), 0 when nothing changed.
int32_t fp_page_refresh(int32_t picture, int32_t width, int32_t height, double scale) {
  if (!page || !ValidPicture(picture)) return 0;
  return page->pictures.Refresh(static_cast<Picture>(picture), width, height, scale,
                                page->simulation, page->decimalSeparator)
             ? 1
             : 0;
}

// The picture's RGBA rows as last painted; nullptr before its first paint.
const uint8_t* fp_page_pixels(int32_t picture) {
  if (!page || !ValidPicture(picture)) return nullptr;
  const RgbaCanvas* canvas = page->pictures.Canvas(static_cast<Picture>(picture));
  return canvas == nullptr ? nullptr : canvas->Pixels().data();
}

// The picture's text cells, FlatTexts::kFields numbers each; *size is the count of numbers.
const int32_t* fp_page_texts(int32_t picture, int32_t* size) {
  *size = 0;
  if (!page || !ValidPicture(picture)) return nullptr;
  const FlatTexts& t = page->pictures.Texts(static_cast<Picture>(picture));
  *size = static_cast<int32_t>(t.cells.size());
  return t.cells.data();
}

// x, y pairs of the pixels on a wide band's edge; *size is the count of numbers.
const int32_t* fp_page_edges(int32_t picture, int32_t* size) {
  *size = 0;
  if (!page || !ValidPicture(picture)) return nullptr;
  const std::vector<int32_t>& e = page->pictures.Edges(static_cast<Picture>(picture));
  *size = static_cast<int32_t>(e.size());
  return e.data();
}

const char* fp_page_text_bytes(int32_t picture) {
  if (!page || !ValidPicture(picture)) return nullptr;
  return page->pictures.Texts(static_cast<Picture>(picture)).bytes.data();
}

// The current run's figures as the desktop saves them, the headless tool's JSON for the same seed
// and steps; empty before the first run. Valid until the next call.
const char* fp_page_run_json() {
  runJson.clear();
  if (!page) return runJson.c_str();
  const std::optional<Summary> figures = FiguresOf(page->simulation);
  if (figures) runJson = WriteJson(*figures);
  return runJson.c_str();
}

// The current run's seed in decimal: the one ?seed= that reproduces it. Valid until the next call.
const char* fp_page_run_seed_text() {
  runSeedText = page ? std::to_string(page->simulation.RunSeed()) : "";
  return runSeedText.c_str();
}

// The arguments of a chart's tooltip, in the order of the window's text, one a line (UTF-8); an
// empty line is an undefined figure. Chart 1: mean and variance of the collisions per interval,
// the intervals, the Fano factor, the law's mean, the predicted disc collisions, wall bounces and
// their sum, the measured disc collisions and wall bounces per interval, the step over the free
// path, the step's expected loss in per cent, the p-value. Chart 2: k, mean and variance of the
// group lengths, the groups, the law's rate and mean, the mean free path measured and by the
// law, the p-value. Empty when the chart has nothing yet (no interval, no group). Valid until
// the next call.
const char* fp_page_figure_texts(int32_t chart) {
  figureTexts.clear();
  if (!page || (chart != 1 && chart != 2)) return figureTexts.c_str();
  const std::optional<Summary> s = FiguresOf(page->simulation);
  if (!s || (chart == 1 && !s->meanCollisions) || (chart == 2 && s->groups == 0)) {
    return figureTexts.c_str();
  }
  const std::string& sep = page->decimalSeparator;
  std::vector<std::string> args;
  if (chart == 1) {
    constexpr double kPerCent = 100;
    args = {FigureText(s->meanCollisions, sep),
            FigureText(s->collisionVariance, sep),
            std::to_string(s->intervals),
            FigureText(s->fano, sep),
            FigureText(s->poissonMean, sep),
            FigureText(s->predictedDiscCollisions, sep),
            FigureText(s->predictedWallBounces, sep),
            FigureText(s->predictedMean, sep),
            FigureText(s->discCollisionsPerInterval, sep),
            FigureText(s->wallBouncesPerInterval, sep),
            FigureText(s->stepPerFreePath, sep),
            FigureText(kPerCent * s->expectedStepDeficit, sep),
            FigureText(s->fitWindowLaw.pValue, sep)};
  } else {
    args = {std::to_string(page->simulation.Run()->groupSize),
            FigureText(s->meanGroupLength, sep),
            FigureText(s->groupLengthVariance, sep),
            std::to_string(s->groups),
            FigureText(s->lengthLawRate, sep),
            FigureText(s->lengthLawMean, sep),
            FigureText(s->meanFreePath, sep),
            FigureText(s->meanFreePathTheory, sep),
            FigureText(s->fitLengthLaw.pValue, sep)};
  }
  for (std::size_t i = 0; i < args.size(); ++i) figureTexts += (i == 0 ? "" : "\n") + args[i];
  return figureTexts.c_str();
}

// The mean of the law a chart draws while the corrected laws are on (chart 1: collisions per
// interval; chart 2: the group length k/ν), written as the figures are; empty while the dilute
// laws are drawn. Valid until the next call.
const char* fp_page_corrected_law_mean(int32_t chart) {
  figureTexts.clear();
  if (!page || page->simulation.Run() == nullptr) return figureTexts.c_str();
  const SimulationPage& s = page->simulation;
  if (chart == 1) figureTexts = FigureText(s.CorrectedCountMean(), page->decimalSeparator);
  if (chart == 2 && s.CorrectedLengthRate()) {
    figureTexts = FigureText(s.LengthLawMean(), page->decimalSeparator);
  }
  return figureTexts.c_str();
}

// ---- the lecture tools: each one the page's own rule ----

// `realMilliseconds` of real time since the last frame: the ticks it is worth at the page's
// slow motion. Returns 1 when one of them stopped the run at the time limit.
int32_t fp_page_advance(double realMilliseconds) {
  return page && page->simulation.Advance(realMilliseconds) ? 1 : 0;
}

// The page's action of a row of the key table (PageAction); 0 for the front end's own actions
// (save, full screen, key help, close), which the page does not do, 1 when it did the action.
int32_t fp_page_act(int32_t action) {
  if (!page) return 0;
  SimulationPage& s = page->simulation;
  switch (static_cast<PageAction>(action)) {
    case PageAction::kPause:
      s.TogglePause();
      return 1;
    case PageAction::kStep:
      s.Step();
      return 1;
    case PageAction::kSlower:
      s.Slower();
      return 1;
    case PageAction::kFaster:
      s.Faster();
      return 1;
    case PageAction::kReset:
      s.Reset();
      return 1;
    case PageAction::kTrace:
      s.ToggleTrace();
      return 1;
    case PageAction::kProjector:
      s.ToggleProjector();
      return 1;
    case PageAction::kDynamics:
      s.ToggleDynamics();
      return 1;
    case PageAction::kCorrectedLaws:
      s.ToggleCorrectedLaws();
      return 1;
    case PageAction::kKeyHelp:
    case PageAction::kSave:
    case PageAction::kFullScreen:
    case PageAction::kClose:
      return 0;
  }
  return 0;
}

void fp_page_set_projector(int32_t on) {
  if (page) page->simulation.SetProjector(on != 0);
}

int32_t fp_page_slow_motion_divisor() {
  return page ? page->simulation.SlowMotionDivisor() : 1;
}
int32_t fp_page_trace_shown() {
  return !page || page->simulation.TraceShown() ? 1 : 0;
}
int32_t fp_page_projector() {
  return page && page->simulation.Projector() ? 1 : 0;
}
int32_t fp_page_exact_dynamics() {
  return page && page->simulation.RunDynamics() == Dynamics::kExact ? 1 : 0;
}
int32_t fp_page_corrected_laws() {
  return page && page->simulation.CorrectedLaws() ? 1 : 0;
}
double fp_page_steps_this_run() {
  return page ? static_cast<double>(page->simulation.StepsThisRun()) : 0;
}

// The state shown beside the pause: empty in the default state, else the slow-motion factor
// and, for the exact gas, exactDynamicsName (UTF-8, in the page's language). Valid until the
// next call.
const char* fp_page_tools_state(const char* exactDynamicsName) {
  toolsState = page ? ToolsStateText(page->simulation.SlowMotionDivisor(),
                                     page->simulation.RunDynamics() == Dynamics::kExact,
                                     exactDynamicsName == nullptr ? "" : exactDynamicsName)
                    : "";
  return toolsState.c_str();
}

// The page's table of keys, row by row in the order the key help lists them.
int32_t fp_page_key_count() {
  return static_cast<int32_t>(kPageKeys.size());
}
int32_t fp_page_key_action(int32_t row) {
  return ValidKey(row) ? static_cast<int32_t>(kPageKeys[static_cast<std::size_t>(row)].action) : -1;
}
const char* fp_page_key_role(int32_t row) {
  return ValidKey(row) ? RoleOf(kPageKeys[static_cast<std::size_t>(row)].action) : "";
}
// which: 0 the first key, 1 the second (empty when there is one); names as the table has them.
// Valid until the next call.
const char* fp_page_key_name(int32_t row, int32_t which) {
  keyName.clear();
  if (ValidKey(row) && which >= 0 && which <= 1) {
    keyName = kPageKeys[static_cast<std::size_t>(row)].keys[static_cast<std::size_t>(which)];
  }
  return keyName.c_str();
}
// The action's help in Russian; the page translates it.
const char* fp_page_key_help(int32_t row) {
  return ValidKey(row) ? kPageKeys[static_cast<std::size_t>(row)].help : "";
}
// 1 when the row of controls offers the action (as the desktop's context menu does).
int32_t fp_page_key_in_menu(int32_t row) {
  return ValidKey(row) && kPageKeys[static_cast<std::size_t>(row)].inMenu ? 1 : 0;
}

}  // extern "C"
