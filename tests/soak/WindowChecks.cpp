// The soak's per-tick invariants of the run, its count tree and the chart images.
#include "WindowChecks.h"

#include <QMutex>
#include <QMutexLocker>
#include <array>
#include <cmath>
#include <string>

#include "stats/RedBlackTreeCheck.h"

namespace {

// The walls of the box stand at -1 and 1 (box units).
constexpr double kWall = 1;

QString DiscText(const Particle& p) {
  return QString("disc %1 at (%2, %3) moving (%4, %5), radius %6")
      .arg(p.index)
      .arg(p.pos.x, 0, 'g', 17)
      .arg(p.pos.y, 0, 'g', 17)
      .arg(p.vel.x, 0, 'g', 17)
      .arg(p.vel.y, 0, 'g', 17)
      .arg(p.radius, 0, 'g', 17);
}

// Every colour a chart may paint: black border, white area, grey grid, green and blue bars,
// red curve, and the black window text of its labels.
constexpr std::array<QRgb, 6> kChartColours = {
    qRgb(0, 0, 0),   qRgb(255, 255, 255), qRgb(128, 128, 128),
    qRgb(0, 128, 0), qRgb(0, 0, 255),     qRgb(255, 0, 0),
};

bool IsChartColour(QRgb pixel) {
  for (QRgb c : kChartColours)
    if (qRed(pixel) == qRed(c) && qGreen(pixel) == qGreen(c) && qBlue(pixel) == qBlue(c))
      return true;
  return false;
}

bool IsBlack(QRgb pixel) {
  return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

QString PixelText(const QImage& image, int x, int y) {
  const QColor c(image.pixel(x, y));
  return QString("pixel (%1, %2) is (%3, %4, %5)")
      .arg(x)
      .arg(y)
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue());
}

// The messages of the trap that is in place; Qt may call the handler from any thread.
QMutex gTrapMutex;
QStringList gTrapped;
QtMessageHandler gPrevious = nullptr;  // debug and info messages still go there

// Said by Qt's offscreen platform whenever a window such as the end-of-run box is shown: there is
// no window system to pass size hints to. Nothing the program does causes or can avoid it.
const char* const kOffscreenPlatformNotes[] = {
    "This plugin does not support propagateSizeHints()",
};

bool IsOffscreenPlatformNote(const QString& text) {
  for (const char* note : kOffscreenPlatformNotes)
    if (text == QLatin1String(note)) return true;
  return false;
}

}  // namespace

QString CheckDiscs(const SimulationRun& run, double stepSeconds) {
  for (const Particle& p : run.model.discs) {
    if (!std::isfinite(p.pos.x) || !std::isfinite(p.pos.y) || !std::isfinite(p.vel.x) ||
        !std::isfinite(p.vel.y))
      return "not finite: " + DiscText(p);
    const double reachX = kWall + p.radius + std::fabs(p.vel.x) * stepSeconds;
    const double reachY = kWall + p.radius + std::fabs(p.vel.y) * stepSeconds;
    if (!(std::fabs(p.pos.x) < reachX) || !(std::fabs(p.pos.y) < reachY))
      return "beyond a wall: " + DiscText(p);
  }
  return {};
}

QString CheckCountTree(const CountTree& tree) {
  std::string why;
  if (ValidRBTree(tree, &why)) return {};
  return "count tree: " + QString::fromStdString(why);
}

QString CheckChartImage(const QImage& image, int width, int height, bool mayBeBlank) {
  if (image.isNull()) return "no image";
  if (image.width() != width || image.height() != height)
    return QString("image is %1 x %2, the box %3 x %4")
        .arg(image.width())
        .arg(image.height())
        .arg(width)
        .arg(height);
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QRgb corner = rgb.pixel(0, 0);
  const bool drawn = IsBlack(corner);
  if (!drawn) {
    if (!mayBeBlank) return "no border: " + PixelText(rgb, 0, 0);
    // Nothing drawn: the box shows one colour, whatever lies behind it.
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < width; ++x)
        if (line[x] != corner) return "blank chart with a mark: " + PixelText(rgb, x, y);
    }
    return {};
  }
  // Bars, texts and curve all stay between the top and bottom rows, which are border only.
  for (int y : {0, height - 1}) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < width; ++x)
      if (!IsBlack(line[x])) return "border broken: " + PixelText(rgb, x, y);
  }
  for (int y = 1; y < height - 1; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < width; ++x)
      if (!IsChartColour(line[x])) return "colour foreign to the chart: " + PixelText(rgb, x, y);
  }
  return {};
}

QtMessageTrap::QtMessageTrap() {
  gPrevious = qInstallMessageHandler(&QtMessageTrap::Handler);
}

QtMessageTrap::~QtMessageTrap() {
  qInstallMessageHandler(gPrevious);
  gPrevious = nullptr;
}

QStringList QtMessageTrap::Take() {
  QMutexLocker lock(&gTrapMutex);
  QStringList out;
  out.swap(gTrapped);
  return out;
}

void QtMessageTrap::Handler(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) {
    if (gPrevious != nullptr) gPrevious(type, context, text);
    return;
  }
  if (IsOffscreenPlatformNote(text)) return;
  QMutexLocker lock(&gTrapMutex);
  gTrapped << text;
}
