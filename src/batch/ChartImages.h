// Chart images drawn by the window's own chart painters, on the window's background.
#pragma once

#include <QImage>
#include <memory>

#include "batch/Options.h"
#include "report/Summary.h"
#include "stats/PoissonLaw.h"

class QGuiApplication;

// The window's cream behind its chart boxes, where chart 2 leaves the box undrawn.
constexpr int kWindowBackgroundRed = 255;
constexpr int kWindowBackgroundGreen = 251;
constexpr int kWindowBackgroundBlue = 240;
// The window's font: Tahoma with a character height of 11 pixels.
constexpr int kChartFontPixels = 11;

// The application that fonts and painting need, on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; the window's fonts are registered. argc and argv must
// outlive it.
std::unique_ptr<QGuiApplication> MakeChartApplication(int& argc, char** argv);

// Chart 1 (collisions per interval) and chart 2 (path length per bin) of the summed runs.
QImage RenderCountChart(const Summary& s, ChartSize size, const PoissonLaw& poisson);
QImage RenderLengthChart(const Summary& s, ChartSize size, const PoissonLaw& poisson);
