// Invariants that the soak checks after every tick of the simulation window, and a trap for the
// warnings that Qt prints when painting or a window goes wrong.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "run/SimulationRun.h"

// Every position and velocity finite, and no disc farther beyond a wall than its last step
// could carry it: |x| < 1 + r + |vx| * step, the same for y (step in seconds). Empty when all
// hold, otherwise the first broken one.
QString CheckDiscs(const SimulationRun& run, double stepSeconds);

// The histogram tree obeys every red-black and link rule; empty when it does.
QString CheckCountTree(const CountTree& tree);

// A chart image as its paint box leaves it, of the box's size. With a run, chart 1 always draws
// its white area with a black border; chart 2 draws either the same border or nothing at all
// (then the image is one colour, whatever lies behind the box). Empty when the image is sound.
QString CheckChartImage(const QImage& image, int width, int height, bool mayBeBlank);

// Collects every warning, critical and fatal message that Qt emits while it lives (but the
// offscreen platform's own notes) and passes
// debug and info messages on; the handler in place before it is restored at destruction. One
// trap at a time.
class QtMessageTrap {
 public:
  QtMessageTrap();
  ~QtMessageTrap();
  QtMessageTrap(const QtMessageTrap&) = delete;
  QtMessageTrap& operator=(const QtMessageTrap&) = delete;

  // The messages caught since the last call, and forgets them.
  QStringList Take();

 private:
  static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
