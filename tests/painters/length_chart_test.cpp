// The path-length chart painted on an image: its worked case in both decimal separators, its
// curve against heights worked out by hand, when it draws nothing or its background alone, and
// the grid rows that both charts share.
#include <QLocale>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "ChartPicture.h"
#include "model/Random.h"
#include "painters/ChartPainters.h"

class LengthChartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }
  void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void chart2WorkedCase_data();
  void chart2WorkedCase();
  void chart2CurveHeights_data();
  void chart2CurveHeights();
  void chart2WithoutBars_data();
  void chart2WithoutBars();
  void chart2NeedsMoreThanTwoGroupsOfPoints_data();
  void chart2NeedsMoreThanTwoGroupsOfPoints();
  void gridRowsAccumulate_data();
  void gridRowsAccumulate();

 private:
  PoissonLaw poisson;
};

void LengthChartTest::chart2WorkedCase_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("edge");  // the axis value of column 5, the length at its centre
  QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << "0.135";
  QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,135";
}

// w = 300, h = 100, binWidth 0.03, pairs (3, 2), (4, 4), (6, 1): seven columns of 300 / 7,
// texts only on columns 0 and 5.
void LengthChartTest::chart2WorkedCase() {
  QFETCH(QLocale, locale);
  QFETCH(QString, edge);
  QLocale::setDefault(locale);
  const auto binned = Tree({{3, 2}, {4, 4}, {6, 1}});
  constexpr int32_t kGroup = 2;
  PaintedImage actual(300, 100, kWhite, kText);
  DrawLengthChart(actual.canvas(), 300, 100, binned.get(), kDiscs, kGroup, 0.03, kRadius, poisson);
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
                          kBlue,
                          {{21, "0", QRect(), 22, "0"},
                           none,
                           none,
                           {-1, "", QRect(QPoint(129, 50), QPoint(171, 90)), -1, ""},
                           {-1, "", QRect(QPoint(171, 10), QPoint(214, 90)), -1, ""},
                           {236, edge, QRect(), 237, "0"},
                           {-1, "", QRect(QPoint(257, 70), QPoint(300, 90)), -1, ""}},
                          curve};
  const QString difference = ImageDifference(actual.Done(), Draw(expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void LengthChartTest::chart2CurveHeights_data() {
  QTest::addColumn<int>("groupSize");
  QTest::addColumn<QList<int>>("heights");  // the curve's y at the centres of columns 0 to 20
  // By hand from the closed form ν (νl)^(k−1) e^(−νl) / (k − 1)! with ν = √2 · 0.035 · 100, at
  // the centres l = 0, 0.05, 0.15, ..., 1.95, scaled to the largest: y = 180 − 160 · w / max.
  QTest::newRow("k = 2") << 2 << QList<int>{180, 94,  23,  20,  43,  73,  100, 123, 140, 152, 161,
                                            167, 171, 174, 176, 178, 178, 179, 179, 180, 180};
  QTest::newRow("k = 8") << 8 << QList<int>{180, 180, 180, 180, 178, 174, 164, 149, 129, 106, 82,
                                            59,  41,  28,  21,  20,  24,  33,  45,  58,  73};
}

// w = 420, h = 200, binWidth 0.1, pairs (2, 4) and (20, 1): 21 columns of 20 pixels, the grid
// rows 40 apart. The law's density is taken at each column's centre, where it is drawn, and the
// axis values there name the same lengths.
void LengthChartTest::chart2CurveHeights() {
  QFETCH(int, groupSize);
  QFETCH(QList<int>, heights);
  const auto binned = Tree({{2, 4}, {20, 1}});
  PaintedImage actual(420, 200, kWhite, kText);
  DrawLengthChart(actual.canvas(), 420, 200, binned.get(), kDiscs, groupSize, 0.1, kRadius,
                  poisson);
  const Column none{-1, "", QRect(), -1, ""};
  std::vector<Column> columns(21, none);
  const char* const axis[] = {"0", "0.45", "0.95", "1.45", "1.95"};
  for (int i = 0; i <= 20; i += 5)
    columns[i] = {20 * i + 10, axis[i / 5], QRect(), 20 * i + 11, "0"};
  columns[2].bar = QRect(QPoint(40, 20), QPoint(60, 180));
  columns[20].bar = QRect(QPoint(400, 140), QPoint(420, 180));
  columns[20].label = "1";
  std::vector<QPoint> curve;
  for (int i = 0; i <= 20; ++i) curve.emplace_back(20 * i + 10, heights[i]);
  const Expected expected{420, 200, {20, 60, 100, 140}, 180, 1, kBlue, columns, curve};
  const QString difference = ImageDifference(actual.Done(), Draw(expected));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void LengthChartTest::chart2WithoutBars_data() {
  QTest::addColumn<bool>("hasTree");
  QTest::addColumn<QList<QPoint>>("pairs");
  QTest::addColumn<bool>("background");
  QTest::newRow("no length collected") << false << QList<QPoint>{} << false;
  QTest::newRow("no bin") << true << QList<QPoint>{} << true;
  QTest::newRow("a single bin") << true << QList<QPoint>{{4, 9}} << true;
}

void LengthChartTest::chart2WithoutBars() {
  QFETCH(bool, hasTree);
  QFETCH(QList<QPoint>, pairs);
  QFETCH(bool, background);
  const auto binned = Tree(pairs);
  PaintedImage actual(545, 162, kWhite, kText);
  DrawLengthChart(actual.canvas(), 545, 162, hasTree ? binned.get() : nullptr, kDiscs, 2, 0.03,
                  kRadius, poisson);
  const QImage expected = background ? BackgroundAlone(545, 162) : Untouched(545, 162);
  const QString difference = ImageDifference(actual.Done(), expected);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void LengthChartTest::chart2NeedsMoreThanTwoGroupsOfPoints_data() {
  QTest::addColumn<int>("groupSize");
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("drawn");
  QTest::newRow("the start alone") << 2 << 1 << false;
  QTest::newRow("2k points") << 2 << 4 << false;
  QTest::newRow("2k + 1 points") << 2 << 5 << true;
  QTest::newRow("2k points, k = 3") << 3 << 6 << false;
  QTest::newRow("2k + 1 points, k = 3") << 3 << 7 << true;
}

// Through the window's painter: with 2k points or fewer no group length survives, and the
// chart leaves even its background out.
void LengthChartTest::chart2NeedsMoreThanTwoGroupsOfPoints() {
  QFETCH(int, groupSize);
  QFETCH(int, points);
  QFETCH(bool, drawn);
  SeededRandom random(11);
  SimulationRun run(kDiscs, kRadius, kLength, groupSize, 1, random);
  // Free paths that grow along the path, so that every group has its own length.
  std::vector<Vector>& path = run.model.discs.front().trajectory;
  path.clear();
  double x = -0.9;
  for (int i = 0; i < points; ++i) {
    path.push_back(MakeVector(x, 0));
    x += 0.01 * (i + 1);
  }
  PaintedImage actual(545, 162, kWhite, kText);
  const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
  const CountTree* binned = run.BinLengths(lengths.get());
  PaintLengthChart(actual.canvas(), 545, 162, &run, binned, run.binWidth, poisson);
  // One group length is left, a single bin: the background alone.
  const QImage expected = drawn ? BackgroundAlone(545, 162) : Untouched(545, 162);
  const QString difference = ImageDifference(actual.Done(), expected);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void LengthChartTest::gridRowsAccumulate_data() {
  QTest::addColumn<int>("chart");
  QTest::newRow("chart 1") << 1;
  QTest::newRow("chart 2") << 2;
}

// h = 162 and maxValue 8: the rows 16, 32, 49, 65, 81, 97, 113, 130 from the running sum, and
// perhaps the baseline 146. Read at x = 2, left of every text and bar (column 0 is empty).
void LengthChartTest::gridRowsAccumulate() {
  QFETCH(int, chart);
  const auto tree = Tree({{1, 8}, {3, 1}});
  PaintedImage painted(545, 162, kWhite, kText);
  if (chart == 1) {
    DrawCountChart(painted.canvas(), 545, 162, tree.get(), kDiscs, kLength, kRadius, poisson);
  } else {
    DrawLengthChart(painted.canvas(), 545, 162, tree.get(), kDiscs, 2, 0.03, kRadius, poisson);
  }
  const QImage image = painted.Done();
  const QSet<int> rows{16, 32, 49, 65, 81, 97, 113, 130};
  for (int y = 1; y < 161; ++y) {
    const QRgb c = image.pixel(2, y);
    const QString where = QStringLiteral("row %1").arg(y);
    if (c == kGrey.rgb()) {
      QVERIFY2(rows.contains(y) || y == 146, qPrintable(where));
    } else if (c == kRed.rgb()) {
      QCOMPARE(chart, 1);  // chart 1's step line crosses column 0; chart 2's starts at its centre
    } else {
      QVERIFY2(c == kWhite.rgb() && !rows.contains(y), qPrintable(where));
    }
  }
}

QTEST_MAIN(LengthChartTest)
#include "length_chart_test.moc"
