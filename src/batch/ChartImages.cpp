// Chart images: a canvas set up as the window's paint boxes are, on a cream QImage.
#include "batch/ChartImages.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "painters/Canvas.h"
#include "painters/ChartPainters.h"
#include "painters/Fonts.h"

namespace {

QImage Background(ChartSize size) {
  QImage image(size.width, size.height, QImage::Format_RGB32);
  image.fill(QColor(kWindowBackgroundRed, kWindowBackgroundGreen, kWindowBackgroundBlue));
  return image;
}

// The paint box's state before its paint handler runs: the window's font in the window-text
// colour, a white brush.
void PrepareCanvas(Canvas& canvas) {
  canvas.SetFont(AppFont(kChartFontPixels));
  canvas.SetFontColor(QColor(0, 0, 0));
  canvas.SetBrushColor(QColor(255, 255, 255));
}

// The tool alone speaks on standard error, one line per failure that a script can rely on;
// Qt's own notes (a missing XDG_RUNTIME_DIR on a headless machine, say) are dropped, and only
// a fatal one, which ends the process, is still shown.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

std::unique_ptr<QGuiApplication> MakeChartApplication(int& argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // a chart needs no display
  qInstallMessageHandler(QuietQtMessages);
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  RegisterAppFonts();
  return app;
}

QImage RenderCountChart(const Summary& s, ChartSize size, const PoissonLaw& poisson) {
  QImage image = Background(size);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    PrepareCanvas(canvas);
    DrawCountChart(canvas, size.width, size.height, s.histogram.get(), s.parameters.discs,
                   s.parameters.length, s.parameters.radius, poisson);
  }
  return image;
}

QImage RenderLengthChart(const Summary& s, ChartSize size, const PoissonLaw& poisson) {
  QImage image = Background(size);
  {
    QPainter painter(&image);
    Canvas canvas(painter);
    PrepareCanvas(canvas);
    DrawLengthChart(canvas, size.width, size.height, s.binned, s.parameters.discs,
                    s.parameters.group, s.binWidth, s.parameters.radius, poisson);
  }
  return image;
}
