// The RGBA-buffer back-end against the Qt back-end: the same shapes and charts, the same pixels
// away from the characters of text cells.
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>
#include <string_view>

#include "CanvasPixels.h"
#include "model/Random.h"
#include "painters/Canvas.h"
#include "painters/ChartPainters.h"
#include "painters/Fonts.h"
#include "painters/RgbaCanvas.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

// Qt's own metrics of the Tahoma face, so that both back-ends make cells of one size.
class QtMeasure final : public TextMeasure {
 public:
  // The view need not end in a zero byte, so its length goes along. Decoding as UTF-8 measures
  // characters rather than bytes: "Ж" is two bytes but one character.
  int Advance(std::string_view text, FontSpec font) const override {
    return Metrics(font).horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  int Height(FontSpec font) const override { return Metrics(font).height(); }
  int Ascent(FontSpec font) const override { return Metrics(font).ascent(); }

 private:
  // Builds the metrics afresh on each call from the font's pixel height and weight. The
  // application fonts must be registered before this, which initTestCase does.
  static QFontMetrics Metrics(FontSpec font) {
    return QFontMetrics(AppFont(font.pixelHeight, font.bold));
  }
};

using Drawing = std::function<void(PixelCanvas&)>;
// Both back-ends start with this font: the Qt canvas through SetAppFont, the RGBA canvas through
// its constructor.
constexpr FontSpec kFont{11, false};

// The results of one drawing in shared pixel coordinates. The two masks come from the RGBA
// canvas's own records; Differences skips whatever they cover.
struct BothImages {
  QImage qt;
  QImage rgba;
  QList<QRect> cells;  // where the characters of text cells fall
  QSet<QPoint> edges;  // centres on a wide band's edge, decided by Qt's own rounding
};

// Calls `draw` twice, once for each canvas, so a drawing must issue the same calls both times and
// must not use up anything it captures.
BothImages DrawOnBoth(int w, int h, const Drawing& draw) {
  BothImages out{Blank(w, h), QImage(w, h, QImage::Format_RGB32), {}, {}};
  {
    // The inner block ends the painter before anything reads the image it paints on.
    QPainter painter(&out.qt);
    Canvas canvas(painter);
    canvas.SetAppFont(kFont);
    draw(canvas);
  }
  const QtMeasure measure;
  RgbaCanvas canvas(w, h, Canvas::ToRgb(QColor(kBackground)), measure, kFont, ".");
  draw(canvas);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = canvas.PixelAt(x, y);
      out.rgba.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
  }
  for (const TextCellRecord& t : canvas.Texts()) {
    // A record keeps the baseline, while the mask needs the top of the cell, so the ascent is
    // taken off again. Text put at y = 3 has its baseline at 3 + ascent and its rectangle starts
    // at 3.
    const int ascent = measure.Ascent(t.font);
    out.cells << QRect(t.x, t.baseline - ascent, measure.Advance(t.text, t.font),
                       measure.Height(t.font));
  }
  for (const EdgePixel& p : canvas.EdgePixels()) out.edges.insert(QPoint(p.x, p.y));
  return out;
}

// Pixels that differ outside every cell, with the first few named.
QString Differences(const BothImages& images) {
  int differing = 0;
  QStringList first;
  for (int y = 0; y < images.qt.height(); ++y) {
    for (int x = 0; x < images.qt.width(); ++x) {
      const bool inCell = std::any_of(images.cells.begin(), images.cells.end(),
                                      [&](const QRect& r) { return r.contains(x, y); });
      // A masked pixel is passed over even if it differs. The others are compared as QRgb values,
      // for which qRgb above supplied full opacity.
      if (inCell || images.edges.contains(QPoint(x, y)) ||
          images.qt.pixel(x, y) == images.rgba.pixel(x, y)) {
        continue;
      }
      // Every difference is counted but only the first eight, row by row from the top, are
      // described, so the message stays short and its total stays right.
      if (++differing <= 8) {
        first << QStringLiteral("(%1,%2) qt %3 rgba %4")
                     .arg(x)
                     .arg(y)
                     .arg(images.qt.pixel(x, y), 0, 16)
                     .arg(images.rgba.pixel(x, y), 0, 16);
      }
    }
  }
  // An empty string means the images agree; the tests check exactly that.
  return differing == 0
             ? QString()
             : QStringLiteral("%1 pixels differ: %2").arg(differing).arg(first.join(", "));
}

}  // namespace

// Lets QtTest keep a Drawing in a table column and fetch it again. The macro has to stand outside
// any namespace and ahead of the first use as a column type.
Q_DECLARE_METATYPE(Drawing)

class RgbaCanvasTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this once before the first test function, so the fonts are there for every
  // measurement and chart.
  void initTestCase() { RegisterAppFonts(); }
  // QtTest pairs a slot with its _data slot by name and runs the test once for each row that the
  // latter adds.
  void shapesMatchQtBackEnd_data();
  void shapesMatchQtBackEnd();
  void wideLinesMatchQtBackEnd_data();
  void wideLinesMatchQtBackEnd();
  void chartsMatchQtBackEndAwayFromText_data();
  void chartsMatchQtBackEndAwayFromText();
  void textCellsKeepTheirOrderAndColours();
  void shapesOutsideTheBufferAreClipped();
};

void RgbaCanvasTest::shapesMatchQtBackEnd_data() {
  QTest::addColumn<Drawing>("draw");
  // The rows capture this helper by value because their drawings are stored in the table and run
  // after this function has returned.
  auto colours = [](PixelCanvas& c) {
    c.SetPenColor(Canvas::ToRgb(QColor(kPen)));
    c.SetBrushColor(Canvas::ToRgb(QColor(kBrush)));
  };
  QTest::newRow("rectangle") << Drawing([=](PixelCanvas& c) {
    colours(c);
    c.Rectangle(3, 4, 20, 11);
  });
  QTest::newRow("rectangle with swapped corners") << Drawing([=](PixelCanvas& c) {
    colours(c);
    c.Rectangle(20, 11, 3, 4);
  });
  QTest::newRow("ellipse") << Drawing([=](PixelCanvas& c) {
    colours(c);
    c.Ellipse(2, 3, 27, 18);
  });
  QTest::newRow("small disc") << Drawing([=](PixelCanvas& c) {
    colours(c);
    c.Ellipse(5, 5, 9, 9);
  });
  // Each LineTo goes on from the last end point. The three segments are a shallow one, an exact
  // anti-diagonal (22 left, 22 down) and a nearly flat one (27 right, 1 down).
  QTest::newRow("thin polyline") << Drawing([=](PixelCanvas& c) {
    colours(c);
    c.MoveTo(1, 1);
    c.LineTo(25, 7);
    c.LineTo(3, 29);
    c.LineTo(30, 30);
  });
}

void RgbaCanvasTest::shapesMatchQtBackEnd() {
  QFETCH(Drawing, draw);
  const QString difference = Differences(DrawOnBoth(kSize, kSize, draw));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Width 3 can lie evenly about one row of pixels and width 2 cannot, so both are tried. The end
// points cover flat, upright, shallow, steep and diagonal lines, some of them running up or to the
// left.
void RgbaCanvasTest::wideLinesMatchQtBackEnd_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::newRow("3 horizontal") << 3 << QPoint(4, 10) << QPoint(25, 10);
  QTest::newRow("3 vertical up") << 3 << QPoint(12, 28) << QPoint(12, 3);
  QTest::newRow("3 shallow") << 3 << QPoint(2, 5) << QPoint(29, 12);
  QTest::newRow("3 steep") << 3 << QPoint(20, 2) << QPoint(9, 29);
  QTest::newRow("3 diagonal") << 3 << QPoint(4, 4) << QPoint(26, 26);
  QTest::newRow("2 horizontal") << 2 << QPoint(4, 10) << QPoint(25, 10);
  QTest::newRow("2 vertical") << 2 << QPoint(12, 3) << QPoint(12, 28);
  QTest::newRow("2 shallow") << 2 << QPoint(2, 5) << QPoint(29, 12);
  QTest::newRow("2 anti-diagonal") << 2 << QPoint(26, 4) << QPoint(4, 26);
}

void RgbaCanvasTest::wideLinesMatchQtBackEnd() {
  QFETCH(int, width);
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  // Capturing by reference is enough here, since DrawOnBoth has finished both calls before it
  // returns.
  const QString difference = Differences(DrawOnBoth(kSize, kSize, [&](PixelCanvas& c) {
    c.SetPenColor(Canvas::ToRgb(QColor(kPen)));
    c.SetPenWidth(width);
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
  }));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void RgbaCanvasTest::chartsMatchQtBackEndAwayFromText_data() {
  QTest::addColumn<int>("discs");
  QTest::addColumn<int>("steps");
  // 60 s in 4000 steps makes 15 ms a step; 1333 such steps come to 19.995 s, the 20 s of the next
  // row.
  QTest::newRow("window defaults, 60 s") << 100 << 4000;
  QTest::newRow("many discs, 20 s") << 350 << 1333;
}

// Both charts of a fixed run at the window's chart sizes.
void RgbaCanvasTest::chartsMatchQtBackEndAwayFromText() {
  QFETCH(int, discs);
  QFETCH(int, steps);
  // A fixed seed gives the same discs, and so the same charts, on every run of the test.
  SeededRandom random(20261231);
  // Above 100 discs the radius drops to 0.01, so the row of 350 uses it and the row of 100 keeps
  // the default.
  SimulationRun run(discs, discs > 100 ? 0.01 : kDefaultRadius, kDefaultIntervalLength,
                    kDefaultGroupSize, kDefaultSpeed, random);
  for (int i = 0; i < steps; ++i) run.Advance(kStepMs);
  const PoissonLaw poisson;
  // The test owns the list and only borrows the histogram as a plain pointer, which it does not
  // delete; `run` and `lines` stay alive until both charts are done.
  const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
  const CountTree* counts = run.CountHistogram(lines.get());
  // Without this check an empty histogram could let two charts without data pass as equal.
  QVERIFY(counts != nullptr && counts->first != nullptr);
  const BothImages chart1 = DrawOnBoth(441, 162, [&](PixelCanvas& c) {
    DrawCountChart(c, 441, 162, counts, discs, run.intervalLength, run.radius, poisson);
  });
  // The chart must have written text, or the comparison away from text would have nothing to leave
  // out.
  QVERIFY(!chart1.cells.isEmpty());
  QString difference = Differences(chart1);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));

  const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
  const CountTree* bins = run.BinLengths(lengths.get());
  QVERIFY(bins != nullptr && bins->first != nullptr);
  const BothImages chart2 = DrawOnBoth(545, 162, [&](PixelCanvas& c) {
    DrawLengthChart(c, 545, 162, bins, discs, run.groupSize, run.binWidth, run.radius, poisson);
  });
  difference = Differences(chart2);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void RgbaCanvasTest::textCellsKeepTheirOrderAndColours() {
  const QtMeasure measure;
  RgbaCanvas canvas(60, 40, Rgb{10, 20, 30}, measure, kFont, ",");
  canvas.SetBrushColor(Rgb{0, 0, 255});
  canvas.SetFontColor(Rgb{255, 0, 0});
  canvas.TextOut(2, 3, "12");
  // The font and colour change between the two cells, so the checks below show that a record keeps
  // the values in force when its text was put out.
  canvas.SetAppFont(FontSpec{21, true});
  canvas.SetFontColor(Rgb{0, 128, 0});
  canvas.TextOut(20, 10, "Ж");
  QCOMPARE(canvas.Texts().size(), std::size_t{2});
  const TextCellRecord& a = canvas.Texts()[0];
  const TextCellRecord& b = canvas.Texts()[1];
  QCOMPARE(QString::fromStdString(a.text), QStringLiteral("12"));
  // The inner parentheses keep the commas of the braces from splitting the macro's argument.
  QVERIFY(a.color == (Rgb{255, 0, 0}));
  QCOMPARE(a.baseline, 3 + measure.Ascent(kFont));
  QCOMPARE(QString::fromStdString(b.text), QStringLiteral("Ж"));
  QVERIFY(b.color == (Rgb{0, 128, 0}));
  QCOMPARE(b.font.pixelHeight, 21);
  QVERIFY(b.font.bold);
  // The cell's background is in the buffer, in the brush colour; beside it the background.
  QVERIFY(canvas.PixelAt(2, 3) == (Rgb{0, 0, 255}));
  // The first cell starts at x = 2, so x = 1 is just outside it and still has the colour given to
  // the constructor.
  QVERIFY(canvas.PixelAt(1, 3) == (Rgb{10, 20, 30}));
  QCOMPARE(canvas.DecimalSeparator(), std::string(","));
}

void RgbaCanvasTest::shapesOutsideTheBufferAreClipped() {
  const QtMeasure measure;
  RgbaCanvas canvas(10, 8, Rgb{0, 0, 0}, measure, kFont, ".");
  canvas.SetBrushColor(Rgb{1, 2, 3});
  canvas.SetPenColor(Rgb{4, 5, 6});
  // This box is centred on (15, 15) with radius 25. The corner (0, 0) is about 21.2 away, so the
  // buffer's corner lies inside the ellipse.
  canvas.Ellipse(-10, -10, 40, 40);
  // The outline falls wholly outside the 10 by 8 buffer and the interior covers all of it, which
  // is why (0, 0) must show the brush colour.
  canvas.Rectangle(-5, -5, 30, 30);
  canvas.SetPenWidth(3);
  // The line enters and leaves beyond both sides; (9, 4) is on its middle row in the last column,
  // so it must show the pen colour.
  canvas.MoveTo(-20, 4);
  canvas.LineTo(40, 4);
  // Four bytes a pixel make 320, and drawing past the edges must not change that size.
  QCOMPARE(canvas.Pixels().size(), std::size_t{10 * 8 * 4});
  QVERIFY(canvas.PixelAt(0, 0) == (Rgb{1, 2, 3}));
  QVERIFY(canvas.PixelAt(9, 4) == (Rgb{4, 5, 6}));
}

// Creates the application object before the tests run; Qt's fonts and their metrics need one.
QTEST_MAIN(RgbaCanvasTest)
#include "rgba_canvas_test.moc"
