// Start-up: the application's windows, their icon and the main event loop.
#include "ui/App.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <QtGlobal>
#include <array>

#include "ui/AboutWindow.h"
#include "ui/CommandLine.h"
#include "ui/MainMenuWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// Loads the program's icon and translations, and creates, links and destroys its windows.
// FreepathApp owns the windows through unique_ptrs and hands them to each other as raw pointers,
// so the links rely on it staying alive. The two install functions are separate from it and report
// failure by returning false.
constexpr std::array<const char*, 2> kIconResources = {":/content/icon/freepath-32.png",
                                                       ":/content/icon/freepath-256.png"};

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (const char* resource : kIconResources) {
    const QString path = QString::fromLatin1(resource);
    // QIcon::addFile reports no failure, so the file is checked first; a missing size costs a
    // warning and the other can still be used.
    if (QFile::exists(path)) {
      icon.addFile(path);
    } else {
      qWarning("freepath: cannot load icon resource %s", resource);
    }
  }
  return icon;
}

bool InstallLanguage(QTranslator& translator, const std::string& code) {
  const Language* language = FindLanguage(code);
  if (language == nullptr) return false;
  if (*language->translation == '\0') return true;
  if (!translator.load(QString::fromLatin1(language->translation))) return false;
  return QCoreApplication::installTranslator(&translator);
}

bool InstallQtTexts(QTranslator& translator, const std::string& code) {
  // QLocale turns a name it does not know into the C locale instead of failing, so unknown codes
  // are refused first.
  if (FindLanguage(code) == nullptr) return false;
  const QLocale locale(QString::fromStdString(code));
  if (locale.language() == QLocale::English) return true;  // Qt's own texts are English
  if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

FreepathApp::FreepathApp() {
  // The main menu first: it is the main window.
  mainMenu = std::make_unique<MainMenuWindow>();
  about = std::make_unique<AboutWindow>();
  simulation = std::make_unique<SimulationWindow>();
  theory = std::make_unique<TheoryWindow>();
  // Linking waits until every window exists, since Attach takes their pointers.
  mainMenu->Attach(simulation.get(), theory.get(), about.get());
  about->Attach(simulation.get());

  const QIcon icon = AppIcon();
  QApplication::setWindowIcon(icon);
  mainMenu->setWindowIcon(icon);
  about->setWindowIcon(icon);
  simulation->setWindowIcon(icon);
  theory->setWindowIcon(icon);
}

// Defined here because the header only forward-declares the window types, and unique_ptr needs the
// complete types to delete them.
FreepathApp::~FreepathApp() {
  theory.reset();
  simulation.reset();
  about.reset();
  mainMenu.reset();
}

void FreepathApp::Show() {
  mainMenu->show();
}

int FreepathApp::Run() {
  Show();
  return QApplication::exec();
}
