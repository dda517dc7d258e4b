// The charts' grid: one row per count level while the rows are at least 4 pixels apart, and
// a row every m levels (m of 1, 2, 5, 10, 20, ...) counted from the baseline when they are not.
#include <QtTest>
#include <cmath>
#include <set>

#include "ChartPicture.h"
#include "painters/ChartPainters.h"

namespace {

// A strip of chart 1 that only the grid and the red curve cross: inside column 1 of four,
// clear of its count label and of the curve's vertical steps at the columns' edges.
constexpr int kWidth = 400;
constexpr int kStripX = 110;

// Rows of a grid that keeps a line on every m-th level from the baseline, as stated for
// the thinned grid: the band reaches from 0.1 h (largest count) to 0.9 h (count 0).
std::set<int> ThinnedRows(int h, int largest, int every) {
  std::set<int> rows;
  const double pixelsPerLevel = 0.8 * h / largest;
  for (int level = every; level <= largest; level += every) {
    rows.insert(static_cast<int>(std::nearbyint(0.1 * h + (largest - level) * pixelsPerLevel)));
  }
  return rows;
}

}  // namespace

class ChartGridTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterAppFonts(); }

  void gridRows_data();
  void gridRows();
  void lengthChartThinsItsGridToo();
  void gapIsInDesignPixels_data();
  void gapIsInDesignPixels();

 private:
  PoissonLaw poisson;
};

void ChartGridTest::gridRows_data() {
  QTest::addColumn<int>("h");
  QTest::addColumn<int>("largest");            // the tallest bar's count
  QTest::addColumn<int>("every");              // expected levels per grid row
  QTest::addColumn<QList<int>>("todaysRows");  // the grid of one row per level, when every = 1
  // One row per level: rows 8, 5 and exactly 4 pixels apart keep today's grid, from the top
  // of the band down to the last row above the baseline.
  QTest::newRow("10 levels, 8 px")
      << 100 << 10 << 1 << QList<int>{10, 18, 26, 34, 42, 50, 58, 66, 74, 82};
  QTest::newRow("16 levels, 5 px") << 100 << 16 << 1 << QList<int>{10, 15, 20, 25, 30, 35, 40, 45,
                                                                   50, 55, 60, 65, 70, 75, 80, 85};
  QTest::newRow("20 levels, exactly 4 px")
      << 100 << 20 << 1
      << QList<int>{10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82, 86};
  // Closer rows: the smallest m of the series that puts them 4 px apart or more.
  QTest::newRow("21 levels, 3.8 px: every 2nd") << 100 << 21 << 2 << QList<int>{};
  QTest::newRow("41 levels, 1.95 px: every 5th (2 is too close)") << 100 << 41 << 5 << QList<int>{};
  QTest::newRow("90 levels: every 5th") << 100 << 90 << 5 << QList<int>{};
  QTest::newRow("window height, 500 levels: every 20th") << 162 << 500 << 20 << QList<int>{};
  QTest::newRow("3000 levels: every 200th") << 100 << 3000 << 200 << QList<int>{};
}

// Down the strip, a pixel is grid grey exactly on the expected rows (where the curve does not
// cover it).
void ChartGridTest::gridRows() {
  QFETCH(int, h);
  QFETCH(int, largest);
  QFETCH(int, every);
  QFETCH(QList<int>, todaysRows);
  const auto histogram = Tree({{0, largest}, {3, 1}});
  PaintedImage painted(kWidth, h, kWhite, kText);
  DrawCountChart(painted.canvas(), kWidth, h, histogram.get(), kDiscs, kLength, kRadius, poisson);
  const QImage image = painted.Done();
  const std::set<int> rows = every == 1 ? std::set<int>(todaysRows.begin(), todaysRows.end())
                                        : ThinnedRows(h, largest, every);
  QVERIFY(!rows.empty());
  int greyRows = 0;
  const int baseline = static_cast<int>(std::nearbyint(0.9 * h));
  for (int y = 1; y < baseline; ++y) {
    const QRgb pixel = image.pixel(kStripX, y);
    if (pixel == kRed.rgb()) continue;
    const bool grey = pixel == kGrey.rgb();
    QVERIFY2(grey == (rows.count(y) == 1),
             qPrintable(QStringLiteral("row %1: %2").arg(y).arg(grey ? "grey" : "not grey")));
    if (grey) ++greyRows;
  }
  // The curve covers at most one grid row, three pixels thick.
  QVERIFY2(greyRows + 1 >= static_cast<int>(rows.size()), qPrintable(QString::number(greyRows)));
}

// Chart 2 shares the grid: 300 groups in the tallest bin on 100 pixels give a row every 20th
// level: 10 levels are 2.67 px apart, 20 are 5.33.
void ChartGridTest::lengthChartThinsItsGridToo() {
  const auto binned = Tree({{0, 300}, {3, 1}});
  PaintedImage painted(kWidth, 100, kWhite, kText);
  DrawLengthChart(painted.canvas(), kWidth, 100, binned.get(), kDiscs, 2, 0.1, kRadius, poisson);
  const QImage image = painted.Done();
  const std::set<int> rows = ThinnedRows(100, 300, 20);
  for (int y = 1; y < 90; ++y) {
    const QRgb pixel = image.pixel(kStripX, y);
    if (pixel == kRed.rgb()) continue;
    QVERIFY2((pixel == kGrey.rgb()) == (rows.count(y) == 1), qPrintable(QString::number(y)));
  }
}

void ChartGridTest::gapIsInDesignPixels_data() {
  QTest::addColumn<double>("scale");  // canvas pixels per design pixel
  QTest::addColumn<int>("every");
  // 40 levels on a band of 160 pixels: 4 pixels apart. On a screen of twice the pixels that
  // is 2 design pixels, too close.
  QTest::newRow("design pixels: every level") << 1.0 << 1;
  QTest::newRow("device pixels at 2x: every 2nd level") << 2.0 << 2;
  QTest::newRow("device pixels at 1.5x: every 2nd level") << 1.5 << 2;
}

void ChartGridTest::gapIsInDesignPixels() {
  QFETCH(double, scale);
  QFETCH(int, every);
  constexpr int kHeight = 200;
  constexpr int kLargest = 40;
  const auto histogram = Tree({{0, kLargest}, {3, 1}});
  PaintedImage painted(kWidth, kHeight, kWhite, kText);
  painted.canvas().SetDesignScale(scale);
  DrawCountChart(painted.canvas(), kWidth, kHeight, histogram.get(), kDiscs, kLength, kRadius,
                 poisson);
  const QImage image = painted.Done();
  const std::set<int> rows = ThinnedRows(kHeight, kLargest, every);
  int grey = 0;
  for (int y = 1; y < 180; ++y) {
    const QRgb pixel = image.pixel(kStripX, y);
    if (pixel == kRed.rgb()) continue;
    // One row per level draws from the top of the band (level 40) down; thinned rows sit on the
    // even levels only. Both put a row at the top level 40.
    if (every == 1) {
      grey += pixel == kGrey.rgb();
      continue;
    }
    QVERIFY2((pixel == kGrey.rgb()) == (rows.count(y) == 1), qPrintable(QString::number(y)));
    grey += pixel == kGrey.rgb();
  }
  // Every level or every other one, less the row that the curve may cover.
  QVERIFY2(grey >= kLargest / every - 1 && grey <= kLargest / every,
           qPrintable(QString::number(grey)));
}

QTEST_MAIN(ChartGridTest)
#include "chart_grid_test.moc"
