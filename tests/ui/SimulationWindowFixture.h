// Set-up shared by the simulation window's tests: fonts and locale, a window per case, the show.
#pragma once

#include <QLocale>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "SimulationWindowControls.h"
#include "painters/Fonts.h"
#include "ui/SimulationWindow.h"

// The cases compare label texts written with English separators.
inline void UseEnglishLocale() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Once per test program, after the application object exists: the face every control is drawn
// in, and English labels.
inline void SetUpSimulationWindowTests() {
  RegisterAppFonts();
  UseEnglishLocale();
}

// A window not yet shown; the locale goes back to English first, since a case may switch it.
inline std::unique_ptr<SimulationWindow> NewSimulationWindow() {
  UseEnglishLocale();
  return std::make_unique<SimulationWindow>();
}

// False when the window never reaches the screen; callers wrap it in QVERIFY.
[[nodiscard]] inline bool ShowExposed(SimulationWindow& form) {
  form.show();
  return QTest::qWaitForWindowExposed(&form);
}

// Shown with its timer stopped, so that every tick comes from the test itself.
[[nodiscard]] inline bool ShowWithoutTimer(SimulationWindow& form) {
  if (!ShowExposed(form)) return false;
  TickTimer(form)->stop();
  return true;
}

// As above, and the show's clock seed replaced: the caller's next restart builds the same run
// on every execution, whichever way the caller restarts.
[[nodiscard]] inline bool ShowWithoutTimer(SimulationWindow& form, uint64_t seed) {
  if (!ShowWithoutTimer(form)) return false;
  form.SeedRunsFrom(seed);
  return true;
}
