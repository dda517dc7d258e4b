// The simulation window in the lecture hall: its keys, full screen and the seeds of its runs.
#include <QKeySequence>
#include <QShortcut>

#include "ui/SimulationWindow.h"

void SimulationWindow::BuildShortcuts() {
  // Window-wide shortcuts come before the focused control's own keys, so Space pauses
  // whichever control has the focus (the button would otherwise click only when focused).
  auto* pause = new QShortcut(QKeySequence(Qt::Key_Space), this);
  pause->setContext(Qt::WindowShortcut);
  connect(pause, &QShortcut::activated, this, [this] { pauseButton->click(); });
  auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
  fullScreen->setContext(Qt::WindowShortcut);
  connect(fullScreen, &QShortcut::activated, this, [this] { ToggleFullScreen(); });
  auto* save = new QShortcut(QKeySequence::Save, this);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, [this] { onSaveRequested(); });
  countChartBox->installEventFilter(this);
  lengthChartBox->installEventFilter(this);
}

void SimulationWindow::ToggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
  } else {
    showFullScreen();
  }
}

void SimulationWindow::SeedRunsFrom(uint64_t first) {
  seedsFixed_ = true;
  seedBase_ = first;
  runsSeeded_ = 0;
}

void SimulationWindow::SeedNextRun() {
  runSeed_ = seedBase_ + runsSeeded_;  // unsigned: wraps modulo 2^64 like the headless tool
  ++runsSeeded_;
  rng.Seed(runSeed_);
}

QString SimulationWindow::RunTooltip() const {
  return tr("Зерно этого запуска: %1 (повторить: freepath --seed %1)").arg(runSeed_);
}

void SimulationWindow::UpdateRunTooltip() {
  setToolTip(RunTooltip());
}
