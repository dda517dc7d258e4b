// The application's four windows, created at start-up in a fixed order and kept until the end.
#pragma once

#include <memory>
#include <string>

class QIcon;
class QTranslator;
class AboutWindow;
class MainMenuWindow;
class SimulationWindow;
class TheoryWindow;

// Needs the QApplication to exist. Creates the main menu first, then the about, simulation and
// theory windows; none is shown until Run or Show. The windows are destroyed in the reverse order.
struct FreepathApp {
  FreepathApp();
  ~FreepathApp();
  FreepathApp(const FreepathApp&) = delete;
  FreepathApp& operator=(const FreepathApp&) = delete;

  // Shows the main menu only.
  void Show();
  // Shows the main menu and dispatches events until it closes; the exit code of the event loop.
  int Run();

  std::unique_ptr<MainMenuWindow> mainMenu;
  std::unique_ptr<AboutWindow> about;
  std::unique_ptr<SimulationWindow> simulation;
  std::unique_ptr<TheoryWindow> theory;
};

// The program's icon at 32 and 256 pixels, from the resources.
QIcon AppIcon();
// Makes the windows speak the language of that code (one of kLanguages): loads its embedded
// translation into translator, which must outlive the windows, and installs it. Russian needs
// none. False when the code is unknown or its translation cannot be loaded. Call before the
// windows are created: they take their texts once.
bool InstallLanguage(QTranslator& translator, const std::string& code);
// The same for Qt's own texts (the buttons and labels of the save dialog), from the system's Qt
// translations (Debian's qt6-translations-l10n); English needs none. False when the code is
// unknown or the system has no such file: Qt's texts then stay in English, nothing else changes.
bool InstallQtTexts(QTranslator& translator, const std::string& code);
