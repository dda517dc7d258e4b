// The figures of the page's current run, as the headless tool derives them from a run with the
// same seed and steps: what the charts' tooltips and the saved JSON show.
#pragma once

#include <optional>

#include "page/SimulationPage.h"
#include "report/Summary.h"

// Nothing before the page's first run.
std::optional<Summary> FiguresOf(const SimulationPage& page);
