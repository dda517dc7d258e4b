// Painting of the collision-count chart and the path-length chart.
#include "painters/ChartPainters.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stats/PathLengths.h"

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGridColor{128, 128, 128};
constexpr Rgb kCountBarColor{0, 128, 0};
constexpr Rgb kLengthBarColor{0, 0, 255};
constexpr Rgb kCurveColor{255, 0, 0};
constexpr int kCurveWidth = 3;  // pixels
// The plot band, as fractions of the chart's height: bars and curve reach from the baseline at
// 0.9 h up to 0.1 h.
constexpr double kBandTop = 0.1;
constexpr double kBandHeight = 0.8;
constexpr double kBaseline = 0.9;
// Top of the count labels, as a fraction of the height, plus one pixel.
constexpr double kLabelTop = 0.001;
// Chart 2 writes its axis values and count labels on every fifth column only.
constexpr int32_t kLengthLabelEvery = 5;
// Chart 2's axis values are the lengths at the columns' centres rounded to thousandths: a bin
// of the first width, 0.03, is centred on an odd multiple of 0.015.
constexpr double kAxisScale = 1000;
constexpr int kAxisDigits = 15;

// v with up to kAxisDigits significant digits, shortest form ("%g" without trailing zeros),
// no group separator, the given decimal separator. printf writes the C library's current
// separator (Qt sets the user's), which is the one replaced.
std::string AxisValue(double v, const std::string& separator) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.*g", kAxisDigits, v);
  std::string out(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::string_view written = std::localeconv()->decimal_point;
  if (const std::size_t point = out.find(written); !written.empty() && point != std::string::npos) {
    out.replace(point, written.size(), separator);
  }
  return out;
}

int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// What both charts share once a histogram with at least two keys is known.
struct Layout {
  int w;
  int h;
  int32_t maxValue;
  double rowStep;   // pixels per count unit
  double colWidth;  // pixels per column
};

void DrawBackground(PixelCanvas& canvas, int w, int h) {
  canvas.SetPenColor(kBlack);
  canvas.SetBrushColor(kWhite);
  canvas.Rectangle(0, 0, w, h);
}

int32_t MaxValue(const CountTree& tree) {
  int32_t m = 0;
  tree.ForEach(MaxValueVisitor, m);
  return m;
}

// Grid rows closer than this (design pixels) are thinned out, so that a tall histogram stays
// readable.
constexpr double kMinGridGap = 4;  // pixels

// The smallest m of 1, 2, 5, 10, 20, 50, ... whose rows, m count levels apart, are at least
// minGap pixels apart; rowStep > 0.
int64_t GridLevelsPerRow(double rowStep, double minGap) {
  int64_t decade = 1;
  for (;;) {
    for (const int64_t factor : {1, 2, 5}) {
      if (static_cast<double>(decade * factor) * rowStep >= minGap) return decade * factor;
    }
    decade *= 10;
  }
}

// The grid. While the count levels are far enough apart: one grey line per level from the top
// of the band down, where the running sum can add one line on the baseline. Otherwise a line on
// every m-th level counted from the baseline (m, 2m, ... up to the largest count).
void DrawGrid(PixelCanvas& canvas, const Layout& l) {
  canvas.SetPenColor(kGridColor);
  const double plotH = kBandHeight * l.h;
  // The gap is the design's 4 pixels: on device pixels, 4 times the scale.
  const int64_t every = GridLevelsPerRow(l.rowStep, kMinGridGap * canvas.DesignScale());
  if (every == 1) {
    for (double y = kBandTop * l.h; y < kBandTop * l.h + plotH; y = y + l.rowStep) {
      canvas.MoveTo(0, Round(y));
      canvas.LineTo(l.w, Round(y));
    }
    return;
  }
  for (int64_t level = every; level <= l.maxValue; level += every) {
    const int y = Round(kBandTop * l.h + static_cast<double>(l.maxValue - level) * l.rowStep);
    canvas.MoveTo(0, y);
    canvas.LineTo(l.w, y);
  }
}

void WriteAxisValue(PixelCanvas& canvas, const Layout& l, int32_t column, std::string_view text) {
  canvas.TextOut(Round(column * l.colWidth + l.colWidth / 2), Round(kBaseline * l.h), text);
}

void WriteCount(PixelCanvas& canvas, const Layout& l, int32_t column, std::string_view text) {
  canvas.TextOut(Round(column * l.colWidth + 1 + l.colWidth / 2), Round(kLabelTop * l.h + 1), text);
}

void DrawBar(PixelCanvas& canvas, const Layout& l, int32_t column, int32_t v, Rgb color) {
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  canvas.Rectangle(Round(column * l.colWidth), Round(kBandTop * l.h + (l.maxValue - v) * l.rowStep),
                   Round((column + 1) * l.colWidth),
                   Round(kBandTop * l.h + l.maxValue * l.rowStep));
  canvas.SetBrushColor(kWhite);
}

// The count of one column, or nullptr when the histogram has no pair for it.
const CountRecord* Lookup(const CountTree& tree, int32_t key) {
  CountRecord* probe = ChartProbe();
  probe->key = key;
  const RedBlackNode<CountRecord>* node = tree.Find(*probe);
  return node == nullptr ? nullptr : node->data.get();
}

// Height of a curve value: maxP at the top of the band, 0 on the baseline; maxP > 0.
int CurveY(double v, double maxP, int h) {
  return Round(kBandTop * h + kBandHeight * h - (v / maxP) * h * kBandHeight);
}

double MaxOf(const std::vector<double>& p) {
  double m = 0;
  for (double v : p) {
    if (v > m) m = v;
  }
  return m;
}

// The common start of both charts: false when the histogram has fewer than two keys or only
// zero counts, in which case the background stays alone.
bool MakeLayout(const CountTree& tree, int w, int h, int32_t columns, Layout& l) {
  if (tree.first == nullptr) return false;
  const int32_t minKey = tree.first->data->key;
  const int32_t maxKey = tree.last->data->key;
  const int32_t maxValue = MaxValue(tree);
  // Negative keys have no column; counts and bin indices never are.
  if (maxValue <= 0 || maxKey == minKey || maxKey < 0) return false;
  l.w = w;
  l.h = h;
  l.maxValue = maxValue;
  l.rowStep = kBandHeight * h / maxValue;
  l.colWidth = static_cast<double>(w) / columns;
  return true;
}

}  // namespace

CountRecord* ChartProbe() {
  static std::unique_ptr<CountRecord> probe;
  if (!probe) probe = std::make_unique<CountRecord>(0, 0);
  return probe.get();
}

void MaxValueVisitor(const RedBlackNode<CountRecord>* node, int32_t& m) {
  if (node->data->value > m) m = node->data->value;
}

void PaintCountChart(PixelCanvas& canvas, int w, int h, const SimulationRun* run,
                     const CountTree* histogram, const PoissonLaw& poisson,
                     std::optional<double> lawMean) {
  ChartProbe();
  if (run == nullptr) {
    DrawCountChart(canvas, w, h, nullptr, 0, 0, 0, poisson);
    return;
  }
  DrawCountChart(canvas, w, h, histogram, static_cast<int32_t>(run->model.discs.size()),
                 run->intervalLength, run->radius, poisson, lawMean);
}

void DrawCountChart(PixelCanvas& canvas, int w, int h, const CountTree* histogram, int32_t n,
                    double intervalLength, double radius, const PoissonLaw& poisson,
                    std::optional<double> lawMean) {
  DrawBackground(canvas, w, h);
  if (histogram == nullptr || histogram->first == nullptr) return;
  const int32_t maxKey = histogram->last->data->key;
  Layout l{};
  // Columns 0 to maxKey, so the largest count has a column of its own.
  if (!MakeLayout(*histogram, w, h, maxKey + 1, l)) return;
  DrawGrid(canvas, l);

  std::vector<double> p(static_cast<std::size_t>(maxKey) + 1);
  for (int32_t k = 0; k <= maxKey; ++k) {
    p[static_cast<std::size_t>(k)] = lawMean ? poisson.ProbabilityOfMean(k, *lawMean)
                                             : poisson.Probability(k, n, intervalLength, radius);
  }
  const double maxP = MaxOf(p);

  for (int32_t k = 0; k <= maxKey; ++k) {
    WriteAxisValue(canvas, l, k, std::to_string(k));
    const CountRecord* pair = Lookup(*histogram, k);
    if (pair != nullptr) {
      DrawBar(canvas, l, k, pair->value, kCountBarColor);
      WriteCount(canvas, l, k, std::to_string(pair->value));
    } else {
      WriteCount(canvas, l, k, "0");
    }
  }

  // A curve of zeros has no scale and is left out.
  if (maxP > 0) {
    canvas.SetPenColor(kCurveColor);
    canvas.SetPenWidth(canvas.Scaled(kCurveWidth));
    for (int32_t k = 0; k <= maxKey; ++k) {
      const int left = Round(k * l.colWidth);
      const int right = Round((k + 1) * l.colWidth);
      const int level = CurveY(p[static_cast<std::size_t>(k)], maxP, h);
      canvas.MoveTo(left, level);
      canvas.LineTo(right, level);
      if (k < maxKey) canvas.LineTo(right, CurveY(p[static_cast<std::size_t>(k) + 1], maxP, h));
    }
  }
  canvas.SetPenWidth(1);
}

void PaintLengthChart(PixelCanvas& canvas, int w, int h, const SimulationRun* run,
                      const CountTree* binned, double binWidth, const PoissonLaw& poisson,
                      std::optional<double> lawRate) {
  if (run == nullptr) return;
  DrawLengthChart(canvas, w, h, binned, static_cast<int32_t>(run->model.discs.size()),
                  run->groupSize, binWidth, run->radius, poisson, lawRate);
}

void DrawLengthChart(PixelCanvas& canvas, int w, int h, const CountTree* binned, int32_t n,
                     int32_t groupSize, double binWidth, double radius, const PoissonLaw& poisson,
                     std::optional<double> lawRate) {
  if (binned == nullptr) return;
  ChartProbe();
  DrawBackground(canvas, w, h);
  if (binned->first == nullptr) return;
  const int32_t maxKey = binned->last->data->key;
  Layout l{};
  if (!MakeLayout(*binned, w, h, maxKey + 1, l)) return;
  DrawGrid(canvas, l);

  const std::string separator = canvas.DecimalSeparator();
  for (int32_t i = 0; i <= maxKey; ++i) {
    const bool labelled = i % kLengthLabelEvery == 0;
    if (labelled) {
      const auto t = static_cast<int64_t>(std::nearbyint(BinCentre(i, binWidth) * kAxisScale));
      WriteAxisValue(canvas, l, i, AxisValue(t / kAxisScale, separator));
    }
    const CountRecord* pair = Lookup(*binned, i);
    if (pair != nullptr) {
      DrawBar(canvas, l, i, pair->value, kLengthBarColor);
      if (labelled) WriteCount(canvas, l, i, std::to_string(pair->value));
    } else if (labelled) {
      WriteCount(canvas, l, i, "0");
    }
  }

  // The law's density where each point of the curve is drawn, at the column's centre.
  std::vector<double> p(static_cast<std::size_t>(maxKey) + 1);
  for (int32_t i = 0; i <= maxKey; ++i) {
    const double centre = BinCentre(i, binWidth);
    p[static_cast<std::size_t>(i)] =
        lawRate ? poisson.GroupLengthDensityAtRate(groupSize, *lawRate, centre)
                : poisson.GroupLengthDensity(groupSize, n, centre, radius);
  }
  const double maxP = MaxOf(p);

  // A curve of zeros has no scale and is left out.
  if (maxP > 0) {
    canvas.SetPenColor(kCurveColor);
    canvas.SetPenWidth(canvas.Scaled(kCurveWidth));
    canvas.MoveTo(Round(l.colWidth / 2), CurveY(p[0], maxP, h));
    for (int32_t i = 1; i <= maxKey; ++i) {
      canvas.LineTo(Round(i * l.colWidth + l.colWidth / 2),
                    CurveY(p[static_cast<std::size_t>(i)], maxP, h));
    }
  }
  canvas.SetPenWidth(1);
}
