// freepath-lecture-screenshots DIR SECONDS: the simulation window after SECONDS of simulated
// running, then paused, and the last theory page, left in DIR for a person to look at. Meant
// for a real display (Xvfb) at each desktop scale: QT_SCALE_FACTOR=1.5 and so on.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "painters/Fonts.h"
#include "run/RunDefaults.h"
#include "ui/App.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr uint64_t kSeed = 1;  // the same run at every scale
constexpr int kMsPerSecond = 1000;

// The window's 15 ms clock, found by its object name.
QTimer* TickTimer(const SimulationWindow& form) {
  return form.findChild<QTimer*>(QStringLiteral("tickTimer"));
}

bool Save(QWidget* window, const QString& path) {
  if (window->grab().save(path)) return true;
  std::fprintf(stderr, "freepath-lecture-screenshots: cannot write %s\n", qUtf8Printable(path));
  return false;
}

// The window's own ticks, one after another with the events between them handled, instead of
// one each 15 ms of real time: SECONDS of simulated running take what the machine needs, not
// SECONDS. Stops before the tick that would end the run with its message box; the timer stays
// stopped, so nothing steps the run past that point behind the caller's back.
void RunTicks(SimulationWindow& form, int seconds) {
  QTimer* timer = TickTimer(form);
  timer->stop();
  const double step = timer->interval() / static_cast<double>(kMsPerSecond);
  const double until = std::min<double>(seconds, kRunLimitSeconds);
  while (form.Page().Elapsed() + step <= until) {
    form.Tick();
    QApplication::processEvents();
  }
}

// Runs the event loop (the window's timer among it) for `ms` milliseconds of real time.
void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, ms);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList args = QApplication::arguments();
  bool ok = args.size() == 3;
  const int seconds = ok ? args[2].toInt(&ok) : 0;
  if (!ok || seconds < 0) {
    std::fprintf(stderr, "Usage: freepath-lecture-screenshots DIR SECONDS\n");
    return kStatusUsage;
  }
  const QDir dir(args[1]);
  if (!dir.exists()) {
    std::fprintf(stderr, "freepath-lecture-screenshots: no directory %s\n",
                 qUtf8Printable(args[1]));
    return kStatusUsage;
  }
  RegisterAppFonts();
  FreepathApp app;
  SimulationWindow& form = *app.simulation;
  form.SeedRunsFrom(kSeed);
  form.show();
  RunTicks(form, seconds);
  bool saved = Save(&form, dir.filePath(QStringLiteral("simulation-running.png")));
  form.findChild<QPushButton*>(QStringLiteral("pauseButton"))->click();
  // Paused, the timer's ticks only repaint: a few of them draw the arena's paused view.
  TickTimer(form)->start();
  RunFor(kMsPerSecond / 4);
  saved = Save(&form, dir.filePath(QStringLiteral("simulation-paused.png"))) && saved;
  saved = form.SaveRun(dir.filePath(QStringLiteral("run"))).isEmpty() && saved;
  form.hide();
  app.theory->show();
  app.theory->page4Button->click();
  RunFor(kMsPerSecond / 4);
  saved = Save(app.theory.get(), dir.filePath(QStringLiteral("theory-4.png"))) && saved;
  return saved ? 0 : kStatusFailed;
}
