// freepath-screenshots [--lang CODE] DIR: pictures of the main menu, the about window, every
// theory page and the running simulation, in the language of CODE (default Russian), left in DIR
// for a person to look at. Without a display, run it with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdio>

#include "painters/Fonts.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
// Long enough for the tracer's path and both histograms to fill in.
constexpr int kSimulationMs = 3000;

bool Save(QWidget* window, const QString& path) {
  if (window->grab().save(path)) return true;
  std::fprintf(stderr, "freepath-screenshots: cannot write %s\n", qUtf8Printable(path));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QStringList args = QApplication::arguments();
  QString language = QStringLiteral("ru");
  if (args.size() == 4 && args[1] == QLatin1String("--lang")) {
    language = args[2];
    args.remove(1, 2);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "Usage: freepath-screenshots [--lang CODE] DIR\n");
    return kStatusUsage;
  }
  const QDir dir(args[1]);
  if (!dir.exists()) {
    std::fprintf(stderr, "freepath-screenshots: no directory %s\n", qUtf8Printable(args[1]));
    return kStatusUsage;
  }
  QTranslator translator;  // outlives the windows
  if (!InstallLanguage(translator, language.toStdString())) {
    std::fprintf(stderr, "freepath-screenshots: unknown language %s\n", qUtf8Printable(language));
    return kStatusUsage;
  }
  RegisterAppFonts();
  FreepathApp app;
  app.mainMenu->show();
  app.about->show();
  app.theory->show();
  QApplication::processEvents();  // lays the windows out before they are grabbed
  bool saved = Save(app.mainMenu.get(), dir.filePath(QStringLiteral("freepath-menu.png")));
  saved = Save(app.about.get(), dir.filePath(QStringLiteral("freepath-about.png"))) && saved;
  for (QPushButton* button : {app.theory->page1Button, app.theory->page2Button,
                              app.theory->page3Button, app.theory->page4Button}) {
    button->click();
    const QString name = QStringLiteral("freepath-theory-%1.png").arg(app.theory->VisiblePage());
    saved = Save(app.theory.get(), dir.filePath(name)) && saved;
  }
  app.simulation->show();
  QEventLoop running;
  QTimer::singleShot(kSimulationMs, &running, &QEventLoop::quit);
  running.exec();
  saved =
      Save(app.simulation.get(), dir.filePath(QStringLiteral("freepath-simulation.png"))) && saved;
  app.simulation->hide();
  return saved ? 0 : kStatusFailed;
}
