// What a lecture hall does to the simulation window during a soak: bar moves and drags, pauses,
// and an operator who closes the end-of-run message box.
#pragma once

#include <QObject>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "model/Random.h"
#include "ui/SimulationWindow.h"

// Uniform integer in [low, high] from the script's generator.
int PickInt(SeededRandom& random, int low, int high);

// Moves one of the five bars, chosen at random: either straight to a random position, or a
// drag that passes every position to the nearer end and then to the far end (one change
// notification per position). Returns a description for failure messages.
QString MoveRandomBar(SimulationWindow& form, SeededRandom& random);
// The drag above on the given bar.
void DragAcross(QScrollBar* bar);

// Running ticks from a counter of `elapsed` simulated seconds until one takes it above `limit`,
// with the step added one tick at a time as the window adds it.
int64_t TicksToExceed(double elapsed, double stepSeconds, double limit);

// Watches for the window's end-of-run box while any event loop runs (in practice the box's
// own) and presses its OK button, recording what the box and the window showed.
class BoxCloser : public QObject {
 public:
  explicit BoxCloser(SimulationWindow& form);
  // Closes the end-of-run box when it is open, checking what it shows.
  void Poll();

  int64_t boxes = 0;       // boxes closed
  QString problem;         // the first box that did not look as it must, empty if none
  bool wasPaused = false;  // the window's state while the last box was open
  double elapsedSeen = -1;

 private:
  SimulationWindow& form_;
  QTimer poll_;
};
