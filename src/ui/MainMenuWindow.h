// The main menu: the application's main window, from which the other windows open.
#pragma once

#include "ui/FixedWindow.h"
#include "ui/PictureBox.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class AboutWindow;
class SimulationWindow;
class TheoryWindow;

class MainMenuWindow : public FixedWindow {
  Q_OBJECT

 public:
  MainMenuWindow();

  // The windows that the buttons open; created after this one, owned by the application.
  void Attach(SimulationWindow* simulation, TheoryWindow* theory, AboutWindow* about);

  void onStartClicked();   // "Запуск!": the simulation window, modally
  void onTheoryClicked();  // "Теория": the theory window, modally
  void onAboutClicked();   // "Об авторах": the about window, modally
  void onExitClicked();    // "Выход": closes the main menu, which ends the program

  QLabel* heading;
  PictureBox* leftEmblem;
  PictureBox* rightEmblem;
  QPushButton* startButton;
  QPushButton* theoryButton;
  QPushButton* aboutButton;
  QPushButton* exitButton;

 signals:
  // Raised when the main menu closes, by "Выход" or by its close button: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  SimulationWindow* simulation_ = nullptr;
  TheoryWindow* theory_ = nullptr;
  AboutWindow* about_ = nullptr;
};

// The heading of the main menu, one entry per line; the institution's name comes first.
QString MenuHeading(const QString& institution);
