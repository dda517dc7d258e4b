// The collision-count chart painted on an image: its worked case drawn cell by cell, a
// column for every count up to the largest, and when it shows its background alone.
#include <QtTest>
#include <algorithm>
#include <vector>

#include "ChartPicture.h"
#include "model/Random.h"
#include "painters/ChartPainters.h"

// Paints the collision-count chart into an image and judges the finished pixels, either against a
// whole picture built independently or by looking for bar and curve colours in chosen columns.
// Three of the tests hand a ready-made histogram tree to DrawCountChart; the last starts from
// interval records and goes through CountHistogram and PaintCountChart. Tests with a _data partner
// run once per row of its table. The canvas is drawn on first, and its image is taken with Done()
// before any pixel is read.
class CountChartTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test, so the fonts are registered before any label is
  // painted.
  void initTestCase() { RegisterAppFonts(); }

  void chart1WorkedCase();
  void chart1GivesEveryKeyItsColumn_data();
  void chart1GivesEveryKeyItsColumn();
  void chart1BackgroundAlone_data();
  void chart1BackgroundAlone();
  void chart1FromTheIntervals_data();
  void chart1FromTheIntervals();

 private:
  // Qt Test runs all tests and rows on one instance, so they share this law. The worked case also
  // takes its expected curve from it, and so checks how the values are drawn, not the values
  // themselves.
  PoissonLaw poisson;
};

// w = 300, h = 100, pairs (0, 2), (1, 4), (2, 1), (3, 3): a column for each count up to the
// largest, w / (maxKey + 1) wide.
void CountChartTest::chart1WorkedCase() {
  const auto histogram = Tree({{0, 2}, {1, 4}, {2, 1}, {3, 3}});
  PaintedImage actual(300, 100, kWhite, kText);
  DrawCountChart(actual.canvas(), 300, 100, histogram.get(), kDiscs, kLength, kRadius, poisson);
  // The pen must be back at width 1 once the chart is drawn, whatever width the curve used.
  QCOMPARE(actual.canvas().PenWidth(), 1);

  std::vector<double> p;
  for (int k = 0; k <= 3; ++k) p.push_back(poisson.Probability(k, kDiscs, kLength, kRadius));
  const double maxP = *std::max_element(p.begin(), p.end());
  std::vector<QPoint> curve;
  const int edges[] = {0, 75, 150, 225, 300};
  // Each probability is a level line across its column, followed by a vertical step to the next
  // one at the shared edge. The last column has no successor and so no step.
  for (int k = 0; k <= 3; ++k) {
    curve.emplace_back(edges[k], CurveY(p[k], maxP, 100));
    curve.emplace_back(edges[k + 1], CurveY(p[k], maxP, 100));
    if (k < 3) curve.emplace_back(edges[k + 1], CurveY(p[k + 1], maxP, 100));
  }
  // The largest count, 4, fills the band from 90 up to 10, which makes 20 pixels per level: a
  // count of 2 tops out at 90 - 40 = 50, a count of 1 at 70. The axis texts sit at the column
  // centres, with halves rounded to even: 37.5 gives 38, but 112.5 gives 112.
  const Expected expected{300,
                          100,
                          {10, 30, 50, 70},
                          90,
                          1,
                          kGreen,
                          {{38, "0", QRect(QPoint(0, 50), QPoint(75, 90)), 38, "2"},
                           {112, "1", QRect(QPoint(75, 10), QPoint(150, 90)), 114, "4"},
                           {188, "2", QRect(QPoint(150, 70), QPoint(225, 90)), 188, "1"},
                           {262, "3", QRect(QPoint(225, 30), QPoint(300, 90)), 264, "3"}},
                          curve};
  const QString difference = ImageDifference(actual.Done(), Draw(expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CountChartTest::chart1GivesEveryKeyItsColumn_data() {
  QTest::addColumn<int>("w");
  // Each point is a key (x) and its bar's height (y). Keys must ascend, because the test takes the
  // last one as the largest.
  QTest::addColumn<QList<QPoint>>("pairs");
  QTest::newRow("keys 2 to 5") << 300 << QList<QPoint>{{2, 1}, {3, 2}, {4, 1}, {5, 3}};
  QTest::newRow("a gap between keys") << 300 << QList<QPoint>{{0, 5}, {4, 1}};
  // Beyond the factorial table's 100: the Poisson values must still have room.
  QTest::newRow("a count above 100") << 453 << QList<QPoint>{{0, 3}, {1, 1}, {150, 2}};
}

// Exactly the columns of the keys carry a green bar, the largest key's included.
void CountChartTest::chart1GivesEveryKeyItsColumn() {
  QFETCH(int, w);
  QFETCH(QList<QPoint>, pairs);
  const auto histogram = Tree(pairs);
  PaintedImage painted(w, 100, kWhite, kText);
  DrawCountChart(painted.canvas(), w, 100, histogram.get(), kDiscs, kLength, kRadius, poisson);
  const QImage image = painted.Done();
  const int maxKey = pairs.back().x();
  // Columns start at count 0 even when the smallest key is higher: keys 2 to 5 on 300 pixels give
  // six columns of 50, the first two without a bar. Key 150 on 453 pixels gives 151 columns of 3.
  const double colWidth = static_cast<double>(w) / (maxKey + 1);
  QSet<int> keys;
  for (const QPoint& p : pairs) keys.insert(p.x());
  for (int k = 0; k <= maxKey; ++k) {
    const int x1 = static_cast<int>(std::nearbyint(k * colWidth));
    const int x2 = static_cast<int>(std::nearbyint((k + 1) * colWidth));
    QVERIFY2(HasColour(image, x1, x2, kGreen) == keys.contains(k),
             qPrintable(QStringLiteral("column %1").arg(k)));
  }
  QVERIFY(HasColour(image, 0, w, kRed));
}

void CountChartTest::chart1BackgroundAlone_data() {
  QTest::addColumn<bool>("hasTree");
  QTest::addColumn<QList<QPoint>>("pairs");
  QTest::newRow("no histogram") << false << QList<QPoint>{};
  QTest::newRow("no interval") << true << QList<QPoint>{};
  QTest::newRow("every interval met the same count") << true << QList<QPoint>{{3, 7}};
  // Two keys, but the largest height is 0, so there is nothing to scale the bars to.
  QTest::newRow("only zero counts") << true << QList<QPoint>{{0, 0}, {2, 0}};
}

void CountChartTest::chart1BackgroundAlone() {
  QFETCH(bool, hasTree);
  QFETCH(QList<QPoint>, pairs);
  const auto histogram = Tree(pairs);
  PaintedImage actual(441, 162, kWhite, kText);
  DrawCountChart(actual.canvas(), 441, 162, hasTree ? histogram.get() : nullptr, kDiscs, kLength,
                 kRadius, poisson);
  const QString difference = ImageDifference(actual.Done(), BackgroundAlone(441, 162));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CountChartTest::chart1FromTheIntervals_data() {
  QTest::addColumn<bool>("hasList");
  QTest::addColumn<QList<int>>("collisions");  // of each interval, in list order
  QTest::addColumn<bool>("bars");
  QTest::newRow("no interval list yet") << false << QList<int>{} << false;
  QTest::newRow("an empty list") << true << QList<int>{} << false;
  QTest::newRow("one count only") << true << QList<int>{2, 2, 2} << false;
  QTest::newRow("two counts") << true << QList<int>{2, 0, 2} << true;
}

// Through the window's painter: the histogram is counted from the interval list into the
// run's count tree.
void CountChartTest::chart1FromTheIntervals() {
  QFETCH(bool, hasList);
  QFETCH(QList<int>, collisions);
  QFETCH(bool, bars);
  SeededRandom random(7);
  // The run takes the radius before the length, the reverse of DrawCountChart's order.
  SimulationRun run(kDiscs, kRadius, kLength, 2, 1, random);
  BrokenLineList lines;
  for (int c : collisions) {
    BrokenLine line;
    // Only the collision count is set; the histogram needs no segments.
    line.collisions = c;
    lines.push_back(line);
  }
  PaintedImage actual(300, 100, kWhite, kText);
  PaintCountChart(actual.canvas(), 300, 100, &run, run.CountHistogram(hasList ? &lines : nullptr),
                  poisson);
  const QImage image = actual.Done();
  // Three intervals that all met 2 discs make a single key, which is too few for bars.
  if (!bars) {
    const QString difference = ImageDifference(image, BackgroundAlone(300, 100));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    return;
  }
  // Counts 0 and 2 (twice): columns 0 and 2 of 100 pixels, the taller bar in column 2.
  QCOMPARE(run.countTree.Count(), 2);
  // With a largest height of 2, a level is 40 pixels: column 0's bar begins at row 50 and column
  // 2's at row 10, so row 20 is green only under the taller one.
  QCOMPARE(image.pixel(50, 50), kGreen.rgb());
  QCOMPARE(image.pixel(250, 20), kGreen.rgb());
  QVERIFY(!HasColour(image, 100, 200, kGreen));
}

QTEST_MAIN(CountChartTest)
#include "count_chart_test.moc"
