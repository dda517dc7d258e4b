// The application's four windows by name, for tests that run through them in a table.
#pragma once

#include <QWidget>

#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

enum class Window { MainMenu, About, Simulation, Theory };

inline QWidget* WindowOf(FreepathApp& app, Window w) {
  switch (w) {
    case Window::MainMenu:
      return app.mainMenu.get();
    case Window::About:
      return app.about.get();
    case Window::Simulation:
      return app.simulation.get();
    case Window::Theory:
      return app.theory.get();
  }
  return nullptr;
}
