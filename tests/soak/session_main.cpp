// A short scripted session of the whole program, for leak checkers: start-up, the simulation
// window for a few hundred ticks with a restart, a pause and an automatic stop, the theory and
// about windows, then exit through the main menu. Exits 0 when every step happened.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "painters/Fonts.h"
#include "run/RunDefaults.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

constexpr int kRunningTicks = 300;
constexpr int kPausedTicks = 20;
constexpr int kTicksFromAbout = 20;
// Steps that act inside a modal loop poll for their window; valgrind slows start-up a lot.
constexpr int kPollMs = 20;
constexpr int kMaxPolls = 3000;
constexpr int kBoxWaitMs = kPollMs * kMaxPolls;  // for OK on the end-of-run box
// Ends a session whose script broke, so that a leak check fails instead of hanging.
constexpr int kHungSessionMs = 5 * 60 * 1000;
constexpr int kHungExitCode = 77;
constexpr int kFailedExitCode = 3;
// Simulated seconds after which the window stops itself, and one tick of them.
constexpr double kStepSeconds = kStepMs / 1000;

QStringList gFailures;

void Check(bool ok, const char* what) {
  if (!ok) gFailures << QString::fromUtf8(what);
}

// Hides every modal window from the top down, so that a broken script unwinds its loops.
void Unwind() {
  while (QWidget* modal = QApplication::activeModalWidget()) modal->hide();
}

// Runs `step` once `window` is the active modal window, from inside its modal loop.
void WhenModal(QWidget* window, std::function<void()> step, int pollsLeft = kMaxPolls) {
  QTimer::singleShot(kPollMs, window, [window, step, pollsLeft] {
    if (QApplication::activeModalWidget() == window && window->isVisible()) {
      step();
    } else if (pollsLeft == 0) {
      gFailures << QString("%1 never became the active modal window").arg(window->windowTitle());
      Unwind();
    } else {
      WhenModal(window, step, pollsLeft - 1);
    }
  });
}

// Presses OK on the end-of-run box once it is open inside the window's tick.
void CloseEndOfRunBox(int pollsLeft = kMaxPolls) {
  QTimer::singleShot(kPollMs, [pollsLeft] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->button(QMessageBox::Ok)->click();
    } else if (pollsLeft == 0) {
      gFailures << "the end-of-run box never opened";
      Unwind();
    } else {
      CloseEndOfRunBox(pollsLeft - 1);
    }
  });
}

// The window's 15 ms clock stopped, found by its object name: the ticks come from the caller.
void StopTimer(SimulationWindow& sim) {
  sim.findChild<QTimer*>(QStringLiteral("tickTimer"))->stop();
}

// Inside the simulation window: running ticks, a bar move that restarts the run, a pause, and
// the automatic stop with its box.
void DriveSimulation(SimulationWindow& sim) {
  StopTimer(sim);  // the ticks come from here
  const int64_t advances = sim.Page().Advances();
  for (int i = 0; i < kRunningTicks / 2; ++i) sim.Tick();
  const int64_t restarts = sim.Page().Restarts();
  sim.Row(Bar::kLength).Slider()->setValue(sim.Row(Bar::kLength).Slider()->value() + 1);
  Check(sim.Page().Restarts() > restarts, "the length bar did not restart the run");
  for (int i = 0; i < kRunningTicks / 2; ++i) sim.Tick();
  sim.findChild<QPushButton*>(QStringLiteral("pauseButton"))->click();
  for (int i = 0; i < kPausedTicks; ++i) sim.Tick();
  sim.findChild<QPushButton*>(QStringLiteral("pauseButton"))->click();
  Check(sim.Page().Advances() - advances == kRunningTicks, "the running ticks did not all advance");
  // Half a step short of the limit, so that the next running tick stops the run at once instead
  // of after 20 000 more.
  sim.Page().SetElapsed(kRunLimitSeconds - kStepSeconds / 2);
  CloseEndOfRunBox();
  sim.Tick();
  Check(sim.Page().Paused() && sim.Page().Elapsed() == 0,
        "the automatic stop did not pause the window");
  // The box is open beside the window, which its ticks go on repainting, until OK is pressed.
  QElapsedTimer waited;
  waited.start();
  while (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr &&
         waited.elapsed() < kBoxWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
  }
  Check(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr,
        "the end-of-run box stayed open");
  sim.close();
}

// Opens `window` with the button that shows it modally, runs `inside` in it, and closes it.
void OpenAndDrive(QPushButton* opener, QWidget* window, std::function<void()> inside) {
  WhenModal(window, [window, inside] {
    inside();
    window->close();
  });
  opener->click();  // returns once the window has closed
}

void RunScript(FreepathApp& app) {
  SimulationWindow& sim = *app.simulation;
  OpenAndDrive(app.mainMenu->startButton, &sim, [&sim] { DriveSimulation(sim); });
  OpenAndDrive(app.mainMenu->theoryButton, app.theory.get(), [&app] {
    TheoryWindow& theory = *app.theory;
    for (QPushButton* page :
         {theory.page2Button, theory.page3Button, theory.page4Button, theory.page1Button})
      page->click();
    Check(theory.VisiblePage() == 1, "the theory window did not come back to page 1");
  });
  OpenAndDrive(app.mainMenu->aboutButton, app.about.get(), [&app, &sim] {
    OpenAndDrive(app.about->startButton, &sim, [&sim] {
      StopTimer(sim);
      for (int i = 0; i < kTicksFromAbout; ++i) sim.Tick();
      sim.close();
    });
  });
  app.mainMenu->exitButton->click();  // the main menu closes and the program ends
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  RegisterAppFonts();
  int code = 0;
  {
    FreepathApp app;
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] {
      gFailures << "the session hung";
      QCoreApplication::exit(kHungExitCode);
    });
    hung.start(kHungSessionMs);
    QTimer::singleShot(0, [&app] { RunScript(app); });
    code = app.Run();
  }
  for (const QString& failure : gFailures)
    std::fprintf(stderr, "session: %s\n", qUtf8Printable(failure));
  if (code == 0 && !gFailures.isEmpty()) code = kFailedExitCode;
  if (code == 0) std::fprintf(stderr, "session: complete\n");
  return code;
}
