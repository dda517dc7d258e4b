// The projector's profile: both charts and the arena in its colours and pen widths, drawn from
// the same layout as the designed worked cases, and the WCAG contrast ratio of every colour pair
// that carries a meaning, which must be at least 3:1 there.
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ChartPicture.h"
#include "model/Random.h"
#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"

namespace {

const PainterProfile& kProfile = kProjectorProfile;

QColor Colour(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// WCAG 2 relative luminance of an sRGB colour: each channel linearised, then weighted.
double Luminance(Rgb c) {
  const auto linear = [](uint8_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// WCAG 2 contrast ratio, 1 (alike) to 21 (black on white).
double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kMinContrast = 3;  // WCAG's least contrast for graphics that carry meaning

// A run of the given discs (the tracer first), its recorded path replaced by `path`.
std::unique_ptr<SimulationRun> Run(const std::vector<QPointF>& discs, double radius,
                                   const std::vector<QPointF>& path) {
  SeededRandom random(3);
  auto run =
      std::make_unique<SimulationRun>(static_cast<int32_t>(discs.size()), 0.01, 0.3, 2, 1, random);
  for (std::size_t i = 0; i < discs.size(); ++i) {
    run->model.discs[i].pos = MakeVector(discs[i].x(), discs[i].y());
    run->model.discs[i].radius = radius;
  }
  std::vector<Vector>& trajectory = run->model.discs.front().trajectory;
  trajectory.clear();
  for (const QPointF& q : path) trajectory.push_back(MakeVector(q.x(), q.y()));
  return run;
}

void Polyline(Canvas& c, const std::vector<QPoint>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    c.MoveTo(points[i - 1].x(), points[i - 1].y());
    c.LineTo(points[i].x(), points[i].y());
  }
}

}  // namespace

Q_DECLARE_METATYPE(Rgb)

class ProjectorProfileTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }

  void contrastRatioOfKnownPairs();
  void meaningfulPairsStandApart_data();
  void meaningfulPairsStandApart();
  void countChart();
  void lengthChart();
  void runningArena();
  void pausedArena();

 private:
  PoissonLaw poisson;
};

// The ratio's scale: black on white is WCAG's 21:1, a colour on itself 1:1, and the designed
// red law over green bars the 1.3:1 that a projector washes out.
void ProjectorProfileTest::contrastRatioOfKnownPairs() {
  QCOMPARE(std::nearbyint(ContrastRatio(Rgb{0, 0, 0}, Rgb{255, 255, 255}) * 100), 2100.0);
  QCOMPARE(ContrastRatio(Rgb{86, 180, 233}, Rgb{86, 180, 233}), 1.0);
  const double designed = ContrastRatio(kDesignedProfile.lawColor, kDesignedProfile.countBarColor);
  QVERIFY2(designed > 1.2 && designed < 1.4, qPrintable(QString::number(designed)));
}

void ProjectorProfileTest::meaningfulPairsStandApart_data() {
  QTest::addColumn<Rgb>("first");
  QTest::addColumn<Rgb>("second");
  QTest::newRow("chart 1's law over its bars") << kProfile.lawColor << kProfile.countBarColor;
  QTest::newRow("chart 2's law over its bars") << kProfile.lawColor << kProfile.lengthBarColor;
  QTest::newRow("one interval against the next")
      << kProfile.intervalColors[0] << kProfile.intervalColors[1];
  QTest::newRow("the tracer among the discs") << kProfile.tracerColor << kProfile.discColor;
  QTest::newRow("the tracer's path against the tracer")
      << kProfile.pathColor << kProfile.tracerColor;
}

void ProjectorProfileTest::meaningfulPairsStandApart() {
  QFETCH(Rgb, first);
  QFETCH(Rgb, second);
  const double ratio = ContrastRatio(first, second);
  QVERIFY2(ratio >= kMinContrast, qPrintable(QStringLiteral("%1:1").arg(ratio)));
}

// The designed worked case (300 x 100, pairs (0, 2), (1, 4), (2, 1), (3, 3)) in the projector's
// bars, grid and a law 5 pixels wide.
void ProjectorProfileTest::countChart() {
  const auto histogram = Tree({{0, 2}, {1, 4}, {2, 1}, {3, 3}});
  PaintedImage actual(300, 100, kWhite, kText);
  DrawCountChart(actual.canvas(), 300, 100, histogram.get(), kDiscs, kLength, kRadius, poisson,
                 std::nullopt, kProfile);
  QCOMPARE(actual.canvas().PenWidth(), 1);

  std::vector<double> p;
  for (int k = 0; k <= 3; ++k) p.push_back(poisson.Probability(k, kDiscs, kLength, kRadius));
  const double maxP = *std::max_element(p.begin(), p.end());
  std::vector<QPoint> curve;
  const int edges[] = {0, 75, 150, 225, 300};
  for (int k = 0; k <= 3; ++k) {
    curve.emplace_back(edges[k], CurveY(p[k], maxP, 100));
    curve.emplace_back(edges[k + 1], CurveY(p[k], maxP, 100));
    if (k < 3) curve.emplace_back(edges[k + 1], CurveY(p[k + 1], maxP, 100));
  }
  const Expected expected{300,
                          100,
                          {10, 30, 50, 70},
                          90,
                          1,
                          Colour(kProfile.countBarColor),
                          {{38, "0", QRect(QPoint(0, 50), QPoint(75, 90)), 38, "2"},
                           {112, "1", QRect(QPoint(75, 10), QPoint(150, 90)), 114, "4"},
                           {188, "2", QRect(QPoint(150, 70), QPoint(225, 90)), 188, "1"},
                           {262, "3", QRect(QPoint(225, 30), QPoint(300, 90)), 264, "3"}},
                          curve,
                          Colour(kProfile.gridColor),
                          Colour(kProfile.lawColor),
                          kProfile.lawWidth};
  const QString difference = ImageDifference(actual.Done(), Draw(expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The designed worked case (300 x 100, bin width 0.03, pairs (3, 2), (4, 4), (6, 1)) likewise.
void ProjectorProfileTest::lengthChart() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const auto binned = Tree({{3, 2}, {4, 4}, {6, 1}});
  constexpr int32_t kGroup = 2;
  PaintedImage actual(300, 100, kWhite, kText);
  DrawLengthChart(actual.canvas(), 300, 100, binned.get(), kDiscs, kGroup, 0.03, kRadius, poisson,
                  std::nullopt, kProfile);
  QCOMPARE(actual.canvas().PenWidth(), 1);

  std::vector<double> p;
  for (int i = 0; i <= 6; ++i) {
    p.push_back(poisson.GroupLengthDensity(kGroup, kDiscs, i == 0 ? 0 : (i - 0.5) * 0.03, kRadius));
  }
  const double maxP = *std::max_element(p.begin(), p.end());
  std::vector<QPoint> curve;
  const int centres[] = {21, 64, 107, 150, 193, 236, 279};
  for (int i = 0; i <= 6; ++i) curve.emplace_back(centres[i], CurveY(p[i], maxP, 100));
  const Column none{-1, "", QRect(), -1, ""};
  const Expected expected{300,
                          100,
                          {10, 30, 50, 70},
                          90,
                          1,
                          Colour(kProfile.lengthBarColor),
                          {{21, "0", QRect(), 22, "0"},
                           none,
                           none,
                           {-1, "", QRect(QPoint(129, 50), QPoint(171, 90)), -1, ""},
                           {-1, "", QRect(QPoint(171, 10), QPoint(214, 90)), -1, ""},
                           {236, "0.135", QRect(), 237, "0"},
                           {-1, "", QRect(QPoint(257, 70), QPoint(300, 90)), -1, ""}},
                          curve,
                          Colour(kProfile.gridColor),
                          Colour(kProfile.lawColor),
                          kProfile.lawWidth};
  const QString difference = ImageDifference(actual.Done(), Draw(expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Side 400 maps box units exactly: v to 200 (v + 1). The path 3 pixels wide, from its first
// point to the tracer's drawn centre; the tracer in its colour, the other disc black over it.
void ProjectorProfileTest::runningArena() {
  const auto run = Run({{0.5, 0.5}, {0.55, 0.5}}, 0.05, {{-0.5, -0.5}, {0.25, -0.5}, {0.25, 0.5}});
  PaintedImage actual(400, 400, kWhite, kBlack);
  PaintArena(actual.canvas(), 400, 400, run.get(), false, nullptr, kProfile);
  QCOMPARE(actual.canvas().PenWidth(), 1);

  PaintedImage expected(400, 400, kWhite, kBlack);
  Canvas& c = expected.canvas();
  c.Rectangle(0, 0, 400, 400);
  c.SetPenWidth(3);
  Polyline(c, {{100, 100}, {250, 100}, {250, 300}, {300, 300}});
  c.SetPenWidth(1);
  c.SetPenColor(Colour(kProfile.tracerColor));
  c.SetBrushColor(Colour(kProfile.tracerColor));
  c.Ellipse(290, 290, 310, 310);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kBlack);
  c.Ellipse(300, 290, 320, 310);
  const QString difference = ImageDifference(actual.Done(), expected.Done());
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Two intervals 5 pixels wide in the profile's two colours, each labelled in its own.
void ProjectorProfileTest::pausedArena() {
  const auto run = Run({{0.5, 0.5}, {-0.5, 0.5}}, 0.035, {{-0.5, -0.5}});
  BrokenLineList lines(2);
  lines[0].collisions = 2;
  lines[0].segments.emplace_back(MakeVector(-0.5, -0.5), MakeVector(0, -0.5));
  lines[0].segments.emplace_back(MakeVector(0, -0.5), MakeVector(0, 0));
  lines[1].collisions = 0;
  lines[1].segments.emplace_back(MakeVector(0, 0), MakeVector(0.5, 0));
  PaintedImage actual(400, 400, kWhite, kBlack);
  PaintArena(actual.canvas(), 400, 400, run.get(), true, &lines, kProfile);
  QCOMPARE(actual.canvas().PenWidth(), 1);

  PaintedImage expected(400, 400, kWhite, kBlack);
  Canvas& c = expected.canvas();
  c.Rectangle(0, 0, 400, 400);
  c.SetFont(AppFont(21));  // Tahoma 16 points at 96 dpi
  c.SetPenWidth(5);
  const struct {
    std::vector<QPoint> points;
    QString label;
    QColor colour;
  } intervals[] = {{{{100, 100}, {200, 100}, {200, 200}}, "2", Colour(kProfile.intervalColors[0])},
                   {{{200, 200}, {300, 200}}, "0", Colour(kProfile.intervalColors[1])}};
  for (const auto& in : intervals) {
    c.SetFontColor(in.colour);
    c.TextOut(in.points.front().x(), in.points.front().y(), in.label);
    c.SetPenColor(in.colour);
    Polyline(c, in.points);
  }
  const QString difference = ImageDifference(actual.Done(), expected.Done());
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(ProjectorProfileTest)
#include "projector_profile_test.moc"
