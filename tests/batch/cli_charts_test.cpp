// Chart images of the built freepath-batch against what the window's chart painters draw for
// the same data, pixel for pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <memory>
#include <string>

#include "CliHarness.h"
#include "model/Random.h"
#include "painters/Canvas.h"
#include "painters/ChartPainters.h"
#include "painters/Fonts.h"
#include "run/SimulationRun.h"
#include "stats/PoissonLaw.h"

namespace {

using namespace cli;

// ---- chart images ----

// A QImage prepared as the window's chart boxes: cream behind, the window's font in black, a
// white brush.
class WindowChart {
 public:
  // Format_RGB32 has no real alpha channel, so two images in this format can be compared pixel by
  // pixel. The painter keeps the address of image_, which must therefore stay in place until
  // Finish.
  WindowChart(int w, int h) : image_(w, h, QImage::Format_RGB32) {
    image_.fill(QColor(255, 251, 240));
    painter_ = std::make_unique<QPainter>(&image_);
    canvas_ = std::make_unique<Canvas>(*painter_);
    canvas_->SetFont(AppFont(11));
    canvas_->SetFontColor(QColor(0, 0, 0));
    canvas_->SetBrushColor(QColor(255, 255, 255));
  }
  Canvas& canvas() { return *canvas_; }
  // Ends the drawing from the outside in: the canvas goes before the painter it draws through, and
  // the painter before the image is handed out. Call it once and last, as canvas() would then
  // dereference a null pointer.
  QImage Finish() {
    canvas_.reset();
    painter_.reset();
    return image_;
  }

 private:
  // Declared in order of dependence. Members are destroyed in reverse, so a chart dropped without
  // Finish still loses its canvas first and its image last.
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<Canvas> canvas_;
};

bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, so only red, green and blue count.
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) return true;
    }
  }
  return false;
}

// A failed ASSERT here leaves this function only, so the caller still goes on to compare its next
// chart.
void ExpectSameImage(const std::string& png, const QImage& expected) {
  const QImage actual = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  // An unreadable file gives a null image, which stays null through the conversion.
  ASSERT_FALSE(actual.isNull()) << png;
  // Must hold before the loops, which read both images at the same coordinates.
  ASSERT_EQ(actual.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << png;
}

TEST(Charts, OneRunIsWhatTheWindowsPaintersDrawForItsController) {
  TempDir dir;
  const Outcome o = RunTool(Join(kSmallRun, {"-s", "5", "--chart1", dir / "c1.png", "--chart2",
                                             dir / "c2.png", "-o", dir / "r.json"}));
  ASSERT_EQ(o.status, 0) << o.err;

  const PoissonLaw poisson;
  SeededRandom random(5);
  // The seed, the parameters and the number of steps must match the command line above, or the two
  // gases part and the pixels differ.
  SimulationRun c(50, 0.035, 0.3, 2, 1.0, random);
  for (int s = 0; s < 2000; ++s) c.Advance(15);
  const auto lines = c.BuildIntervals();
  // No --chart-size is given above, so this size and chart 2's must equal the tool's defaults.
  WindowChart chart1(441, 162);
  PaintCountChart(chart1.canvas(), 441, 162, &c, c.CountHistogram(lines.get()), poisson);
  const QImage expected1 = chart1.Finish();
  WindowChart chart2(545, 162);
  const std::unique_ptr<LengthTree> lengths = c.GroupLengths();
  // A plain pointer that the test does not free; c and lengths both outlive the painting below.
  const CountTree* binned = c.BinLengths(lengths.get());
  PaintLengthChart(chart2.canvas(), 545, 162, &c, binned, c.binWidth, poisson);
  const QImage expected2 = chart2.Finish();
  // Without this check, two charts that both lack bars could pass as equal.
  ASSERT_TRUE(HasColour(expected1, qRgb(0, 128, 0))) << "chart 1 should show bars";
  ASSERT_TRUE(HasColour(expected2, qRgb(0, 0, 255))) << "chart 2 should show bars";

  ExpectSameImage(dir / "c1.png", expected1);
  ExpectSameImage(dir / "c2.png", expected2);
}

TEST(Charts, MergedRunsAreDrawnFromTheirSummedHistograms) {
  TempDir dir;
  const Outcome o =
      RunTool(Join(kSmallRun, {"-s", "11", "--runs", "3", "--chart-size", "300x120", "--chart1",
                               dir / "c1.png", "--chart2", dir / "c2.png"}));
  ASSERT_EQ(o.status, 0) << o.err;
  // Without -o the JSON arrives on standard output.
  const QJsonObject j = ParseJson(o.out);

  CountTree histogram(CompareCountRecords);
  for (const QJsonValue& v : j["collision_histogram"].toArray()) {
    const QJsonObject row = v.toObject();
    // Rows that count nothing get no record in the tree.
    if (row["intervals"].toInt() > 0) {
      histogram.Insert(
          std::make_unique<CountRecord>(row["collisions"].toInt(), row["intervals"].toInt()));
    }
  }
  CountTree binned(CompareCountRecords);
  for (const QJsonValue& v : j["path_length_histogram"].toArray()) {
    const QJsonObject row = v.toObject();
    if (row["groups"].toInt() > 0) {
      binned.Insert(std::make_unique<CountRecord>(row["bin"].toInt(), row["groups"].toInt()));
    }
  }
  const PoissonLaw poisson;
  WindowChart chart1(300, 120);
  // No controller exists for merged runs, so the figures are passed one by one, with 50 discs as
  // for a single run, not 150 for the three.
  DrawCountChart(chart1.canvas(), 300, 120, &histogram, 50, 0.3, 0.035, poisson);
  WindowChart chart2(300, 120);
  DrawLengthChart(chart2.canvas(), 300, 120, &binned, 50, 2, j["bin_width"].toDouble(), 0.035,
                  poisson);
  const QImage expected1 = chart1.Finish();
  const QImage expected2 = chart2.Finish();
  ASSERT_TRUE(HasColour(expected1, qRgb(0, 128, 0)));
  ASSERT_TRUE(HasColour(expected2, qRgb(0, 0, 255)));
  ExpectSameImage(dir / "c1.png", expected1);
  ExpectSameImage(dir / "c2.png", expected2);
}

}  // namespace
