// The simulation window in the lecture hall: its keys, full screen and the seed in its tooltip.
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

QString SimulationWindow::RunTooltip() const {
  return tr("Зерно этого запуска: %1 (повторить: freepath --seed %1)").arg(page_.RunSeed());
}

void SimulationWindow::UpdateRunTooltip() {
  setToolTip(RunTooltip());
}
