// The simulation window in the lecture hall: its keys, full screen and the seed in its tooltip.
#include "ui/SimulationWindow.h"

void SimulationWindow::BuildShortcuts() {
  // Space, F11, Ctrl+S and the lecture tools' keys: one window-wide action for each row of
  // the page's table, so Space pauses whichever control has the focus (the button would
  // otherwise click only when focused).
  BuildTools();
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
