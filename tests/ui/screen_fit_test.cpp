// Windows on screens of every size and scale: each opens wholly on its screen (or, larger
// than the screen, from its top-left corner), the simulation window keeps its design size as
// its minimum, and the pictures come at 2x where the pixel ratio is above 1. The test runs
// under several screens (tests/ui/CMakeLists.txt); FREEPATH_EXPECT_SCREEN names the logical
// size and pixel ratio that the run must see, so a screen set up wrongly fails.
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "SimulationWindowFixture.h"
#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/PictureBox.h"
#include "ui/ScreenFit.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// "WIDTHxHEIGHT@RATIO" from the environment, or the offscreen platform's defaults.
struct ExpectedScreen {
  QSize logical;
  qreal ratio;
};

ExpectedScreen Expected() {
  const QString expected = qEnvironmentVariable("FREEPATH_EXPECT_SCREEN", "800x600@1");
  const QStringList sizeAndRatio = expected.split('@');
  const QStringList wh = sizeAndRatio[0].split('x');
  return {QSize(wh[0].toInt(), wh[1].toInt()), sizeAndRatio[1].toDouble()};
}

// Device pixels below which a box is a sliver (the simulation window shrunk to a small screen).
constexpr int kSliver = 100;
// Between ratios, Qt's own downscaling of the 2x page (bilinear) and the test's (area averaging)
// differ by a few levels; the 1x page brought up differs by far more.
constexpr double kSharpShare = 0.75;

// The mean difference of the colour channels of two images of one size, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

std::vector<QWidget*> Windows(FreepathApp& app) {
  return {app.mainMenu.get(), app.about.get(), app.theory.get(), app.simulation.get()};
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }

  void theScreenIsTheOneAskedFor();
  void positionInside_data();
  void positionInside();
  void everyWindowOpensOnItsScreen();
  void aWindowLeftOffTheScreenOpensBackOnIt();
  void simulationWindowKeepsItsDesignSize();
  void picturesMatchThePixelRatio();
  void arenaAndChartsDrawnOnDevicePixels();
};

void ScreenFitTest::theScreenIsTheOneAskedFor() {
  const ExpectedScreen expected = Expected();
  const QScreen* screen = QGuiApplication::primaryScreen();
  QVERIFY(screen != nullptr);
  QCOMPARE(screen->geometry().size(), expected.logical);
  QCOMPARE(screen->devicePixelRatio(), expected.ratio);
}

void ScreenFitTest::positionInside_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QPoint>("wanted");
  QTest::addColumn<QPoint>("placed");
  QTest::addColumn<qreal>("ratio");  // of the screen at the origin, or at the area's corner
  const QRect area(0, 0, 960, 600);
  QTest::newRow("inside stays") << area << QSize(400, 300) << QPoint(10, 20) << QPoint(10, 20)
                                << qreal(1);
  QTest::newRow("off the right, moved left")
      << area << QSize(700, 300) << QPoint(294, 146) << QPoint(260, 146) << qreal(1);
  QTest::newRow("off the bottom, moved up")
      << area << QSize(400, 500) << QPoint(100, 146) << QPoint(100, 100) << qreal(1);
  QTest::newRow("off the left and top")
      << area << QSize(400, 300) << QPoint(-50, -9) << QPoint(0, 0) << qreal(1);
  QTest::newRow("taller than the area: from its top")
      << area << QSize(700, 650) << QPoint(294, 146) << QPoint(260, 0) << qreal(1);
  QTest::newRow("an area not at the origin") << QRect(1920, 30, 1280, 690) << QSize(1008, 650)
                                             << QPoint(2500, 0) << QPoint(2192, 30) << qreal(1);
  // At scale 1.5 a frame 597 high at y = 123 lies on device rows 185 to 1080 (184.5 and 895.5
  // each rounded up): one row below a screen of 1080. Moved up a logical pixel, it ends on 1078.
  const QRect scaled(0, 0, 1280, 720);
  QTest::newRow("at 1.5, a device row below the screen")
      << scaled << QSize(881, 597) << QPoint(293, 123) << QPoint(293, 122) << qreal(1.5);
  QTest::newRow("at 1.5, a device column beyond the right edge")
      << scaled << QSize(881, 597) << QPoint(399, 60) << QPoint(398, 60) << qreal(1.5);
  QTest::newRow("at 1.5, ending on the last device pixel stays")
      << scaled << QSize(880, 596) << QPoint(400, 124) << QPoint(400, 124) << qreal(1.5);
  QTest::newRow("at 1.5, on a screen right of the first")
      << QRect(1920, 0, 1280, 720) << QSize(881, 597) << QPoint(2319, 123) << QPoint(2318, 122)
      << qreal(1.5);
  QTest::newRow("at 1.25, a device row below the screen")
      << QRect(0, 0, 1536, 864) << QSize(600, 462) << QPoint(100, 402) << QPoint(100, 401)
      << qreal(1.25);
}

void ScreenFitTest::positionInside() {
  QFETCH(QRect, area);
  QFETCH(QSize, frame);
  QFETCH(QPoint, wanted);
  QFETCH(QPoint, placed);
  QFETCH(qreal, ratio);
  QCOMPARE(PositionInside(area, frame, wanted, ratio, area.topLeft()), placed);
}

// A rectangle of logical pixels on the screen's device pixels, relative to the screen's origin,
// as Qt places a window there: its position and its size each scaled by the ratio and rounded on
// their own (QPoint's and QSize's products).
QRect OnDevicePixels(const QRect& logical, const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  return {(logical.topLeft() - screen.geometry().topLeft()) * ratio, logical.size() * ratio};
}

// What is wrong with where a shown window lies, or nothing: a frame that fits lies wholly in the
// available area, in logical and in device pixels; a fixed window too large for it starts at the
// area's top-left corner; the simulation window, which may shrink, always fits, at its design
// size where there is room.
QString PlacementFault(QWidget* window, bool mayShrink) {
  const QRect area = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QString where = QStringLiteral("%1: frame %2,%3 %4x%5 on %6,%7 %8x%9")
                            .arg(window->windowTitle())
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height());
  const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
  if (mayShrink) {
    const QSize room = area.size().shrunkBy(window->windowHandle()->frameMargins());
    if (window->size() != SimulationWindow::DesignSize().boundedTo(room))
      return where + QStringLiteral(": not the design size bounded by the screen");
  }
  if (fits && !area.contains(frame)) return where + QStringLiteral(": partly off the screen");
  const QRect deviceArea = OnDevicePixels(area, *window->screen());
  const QRect deviceFrame = OnDevicePixels(frame, *window->screen());
  if (fits && !deviceArea.contains(deviceFrame)) {
    return where + QStringLiteral(": device pixels %1,%2 %3x%4 partly off the screen's %5x%6")
                       .arg(deviceFrame.x())
                       .arg(deviceFrame.y())
                       .arg(deviceFrame.width())
                       .arg(deviceFrame.height())
                       .arg(deviceArea.width())
                       .arg(deviceArea.height());
  }
  if (!fits && (mayShrink || frame.topLeft() != area.topLeft()))
    return where + QStringLiteral(": larger than the screen, not from its top-left corner");
  return {};
}

void ScreenFitTest::everyWindowOpensOnItsScreen() {
  FreepathApp app;
  for (QWidget* window : Windows(app)) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString fault = PlacementFault(window, window == app.simulation.get());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    window->hide();
  }
}

// A window left partly off the screen (dragged there, or placed for a larger screen) comes back
// whole when it is shown again.
void ScreenFitTest::aWindowLeftOffTheScreenOpensBackOnIt() {
  FreepathApp app;
  for (QWidget* window : Windows(app)) {
    const QRect area = window->screen()->availableGeometry();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->hide();
    window->move(area.right() - 60, area.bottom() - 40);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString fault = PlacementFault(window, window == app.simulation.get());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    window->hide();
  }
}

void ScreenFitTest::simulationWindowKeepsItsDesignSize() {
  SimulationWindow form;
  QVERIFY(ShowWithoutTimer(form));
  // The frame (title bar, border) takes its share of the screen too.
  const QSize room =
      form.screen()->availableGeometry().size().shrunkBy(form.windowHandle()->frameMargins());
  const QSize design = SimulationWindow::DesignSize();
  QCOMPARE(form.minimumSize(), design.boundedTo(room));
  form.resize(design / 2);
  QTRY_COMPARE(form.size(), design.boundedTo(room));
}

void ScreenFitTest::picturesMatchThePixelRatio() {
  FreepathApp app;
  app.theory->show();
  QVERIFY(QTest::qWaitForWindowExposed(app.theory.get()));
  const bool sharp = app.theory->devicePixelRatioF() > 1;
  for (PictureBox* page : {app.theory->page1Picture, app.theory->page2Picture,
                           app.theory->page3Picture, app.theory->page4Picture}) {
    QVERIFY(!page->SharpPicture().isNull());
    QCOMPARE(page->SharpPicture().size(), page->Picture().size() * 2);
    QCOMPARE(page->SharpPicture().deviceIndependentSize(), QSizeF(page->Picture().size()));
    QCOMPARE(&page->DrawnPicture(), sharp ? &page->SharpPicture() : &page->Picture());
  }
  // Drawn at 2x, the 2x page fills as many device pixels as it has: no scaling up. Between
  // ratios (1.25, 1.5) it is scaled down, and what is shown is far nearer to the 2x page brought
  // to the screen's pixels than to the 1x page brought up to them.
  app.theory->onPage4Clicked();
  PictureBox* page = app.theory->page4Picture;
  const QImage shown = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown.devicePixelRatio(), app.theory->devicePixelRatioF());
  if (!sharp) return;
  if (app.theory->devicePixelRatioF() == 2) {
    const QPoint probe(40, 40);  // inside the page's heading
    QCOMPARE(shown.pixel(probe), page->SharpPicture().pixel(probe));
  }
  const auto onScreen = [&](const QImage& picture) {
    // The page box clips a larger picture: only the part it covers is brought to the screen.
    const QSizeF covered = QSizeF(page->size()).boundedTo(picture.deviceIndependentSize());
    const QRect source(QPoint(0, 0), (covered * picture.devicePixelRatio()).toSize());
    return picture.copy(source)
        .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  };
  const double fromSharp = MeanDifference(shown, onScreen(page->SharpPicture()));
  const double fromPlain = MeanDifference(shown, onScreen(page->Picture()));
  QVERIFY2(
      fromSharp < kSharpShare * fromPlain,
      qPrintable(QStringLiteral("%1 from the 2x page, %2 from 1x").arg(fromSharp).arg(fromPlain)));
  app.theory->hide();
}

// What the boxes show is the painters' drawing at the screen's own pixels (their sizes times the
// ratio, the font scaled alike), not a 1x drawing scaled up: pixel for pixel, at every scale.
void ScreenFitTest::arenaAndChartsDrawnOnDevicePixels() {
  SimulationWindow form;
  form.SeedRunsFrom(5);
  QVERIFY(ShowWithoutTimer(form));
  form.Row(Bar::kGroupSize).Slider()->setValue(3);  // a restart, with seed 6
  for (int i = 0; i < 300; ++i) form.Tick();
  const qreal ratio = form.devicePixelRatioF();
  QCOMPARE(ratio, Expected().ratio);
  // Each box's drawing as its painter gives it from the page's state at the box's pixel size.
  const SimulationPage& page = form.Page();
  struct Box {
    PaintBox* box;
    std::function<void(Canvas&, int, int)> paint;
  };
  const Box boxes[] = {
      {ArenaBox(form),
       [&](Canvas& c, int w, int h) {
         PaintArena(c, w, h, page.Run(), page.Paused(), page.Lines());
       }},
      {CountChartBox(form),
       [&](Canvas& c, int w, int h) {
         PaintCountChart(c, w, h, page.Run(), page.CountHistogram(), page.Poisson());
       }},
      {LengthChartBox(form),
       [&](Canvas& c, int w, int h) {
         PaintLengthChart(c, w, h, page.Run(), page.BinnedLengths(), page.BinWidth(),
                          page.Poisson());
       }},
  };
  for (const Box& b : boxes) {
    // Shrunk to a screen far below the design size, a chart may have no width left at all:
    // there is nothing to draw then, and nothing to compare.
    if (b.box->size().isEmpty()) {
      QVERIFY(b.box->PixelSize().isEmpty());
      continue;
    }
    // The painters draw on every device pixel that Qt gives the box: its size times the ratio,
    // within the half pixel that Qt rounds at the edge between whole ratios.
    const QImage shown = b.box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = shown.width();
    const int h = shown.height();
    const QString sizes = QStringLiteral("%1: %2x%3 device pixels for %4x%5 at %6")
                              .arg(b.box->objectName())
                              .arg(w)
                              .arg(h)
                              .arg(b.box->width())
                              .arg(b.box->height())
                              .arg(ratio);
    QVERIFY2(std::abs(w - b.box->width() * ratio) <= 0.5, qPrintable(sizes));
    QVERIFY2(std::abs(h - b.box->height() * ratio) <= 0.5, qPrintable(sizes));
    QCOMPARE(b.box->PixelWidth(), w);
    QCOMPARE(b.box->PixelHeight(), h);
    QImage expected(w, h, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
      QPainter painter(&expected);
      Canvas canvas(painter);
      QFont font = b.box->font();
      font.setPixelSize(static_cast<int>(std::nearbyint(font.pixelSize() * ratio)));
      canvas.SetFont(font);
      canvas.SetDesignScale(ratio);
      canvas.SetBrushColor(b.box->Background());
      canvas.SetFontColor(b.box->palette().color(QPalette::WindowText));
      b.paint(canvas, w, h);
    }
    // Where the painter drew (opaque pixels), the screen shows exactly that.
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const QRgb want = expected.pixel(x, y);
        if (qAlpha(want) != 255) continue;
        ++drawn;
        differing += shown.pixel(x, y) != want;
      }
    }
    // Most of a box is drawn; one squeezed to a sliver on a screen far below the design size
    // holds mostly its frame.
    const bool squeezed = w < kSliver || h < kSliver;
    QVERIFY2(squeezed ? drawn > 0 : drawn > w * h / 2,
             qPrintable(QStringLiteral("%1 of %2x%3 drawn").arg(drawn).arg(w).arg(h)));
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 of %2 pixels differ in %3")
                                            .arg(differing)
                                            .arg(drawn)
                                            .arg(b.box->objectName())));
  }
}

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
