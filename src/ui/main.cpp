// The program's entry: its options, the application object, the language, the Tahoma face, the
// four windows, the event loop.
#include <QApplication>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <vector>

#include "painters/Fonts.h"
#include "ui/App.h"
#include "ui/CommandLine.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr const char* kFace = "Tahoma";
// A command line that cannot be obeyed, as in the headless tool.
constexpr int kUsageExit = 2;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "freepath: %s\nTry 'freepath --help' for the options.\n", message.c_str());
  return kUsageExit;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Read before QApplication, so that --help and --version need no display.
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      return Refuse(line.error);
    case CommandLine::Action::Run:
      break;
  }
  // QApplication keeps pointers into these for its whole life.
  std::vector<std::string> qtStorage = line.qtArguments;
  std::vector<char*> qtArgv;
  qtArgv.reserve(qtStorage.size() + 1);
  for (std::string& argument : qtStorage) qtArgv.push_back(argument.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtStorage.size());
  QApplication application(qtArgc, qtArgv.data());
  // What Qt did not take as its own option is not understood by the program either.
  const QStringList rest = QCoreApplication::arguments();
  if (rest.size() > 1) return Refuse("unknown argument \"" + rest.at(1).toStdString() + "\"");

  // Lives as long as the application, which only points to it.
  QTranslator translator;
  if (!InstallLanguage(translator, line.language)) {
    std::fprintf(stderr, "freepath: the %s translation is missing from the program\n",
                 line.language.c_str());
    return 1;
  }
  // Qt's own dialogs in the same language where the system has their translation; without it
  // they keep Qt's English.
  QTranslator qtTexts;
  InstallQtTexts(qtTexts, line.language);
  // Lets desktops match the windows to the installed freepath.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("freepath"));
  RegisterAppFonts();
  if (AppFontFamily().compare(QLatin1String(kFace), Qt::CaseInsensitive) != 0) {
    qWarning("freepath: font %s not found, using %s", kFace, qUtf8Printable(AppFontFamily()));
  }
  FreepathApp app;
  if (line.firstSeed) app.simulation->SeedRunsFrom(*line.firstSeed);
  if (line.projector) app.simulation->Page().SetProjector(true);
  return app.Run();
}
