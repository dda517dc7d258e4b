// The about window: the institution, the course title and the two authors with their supervisor.
#pragma once

#include "ui/FixedWindow.h"
#include "ui/PictureBox.h"

class QLabel;
class QPushButton;
class SimulationWindow;

class AboutWindow : public FixedWindow {
  Q_OBJECT

 public:
  AboutWindow();

  // The simulation window that "Запуск!" opens over this one; owned by the application.
  void Attach(SimulationWindow* simulation);

  void onStartClicked();  // "Запуск!": the simulation window, modally, over this window
  void onExitClicked();   // "Выход": closes this window, back to the main menu

  QLabel* heading;
  PictureBox* firstAuthorPhoto;
  PictureBox* secondAuthorPhoto;
  QLabel* firstAuthorName;
  QLabel* secondAuthorName;
  QLabel* supervisorName;
  // The program's version, small in the top left corner that nothing else uses.
  QLabel* versionLabel;
  QPushButton* startButton;
  QPushButton* exitButton;

 private:
  SimulationWindow* simulation_ = nullptr;
};

// The heading of the about window, one entry per line; the institution's name comes first.
QString AboutHeading(const QString& institution);
