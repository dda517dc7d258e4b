// Start-up: the application's windows, their icon and the main event loop.
#include "ui/App.h"

#include <array>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QtGlobal>

#include "ui/TheoryUnit.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace {

constexpr std::array<const char*, 2> kIconResources = {":/content/icon/freepath-32.png",
                                                       ":/content/icon/freepath-256.png"};

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (const char* resource : kIconResources) {
    const QString path = QString::fromLatin1(resource);
    if (QFile::exists(path)) {
      icon.addFile(path);
    } else {
      qWarning("freepath: cannot load icon resource %s", resource);
    }
  }
  return icon;
}

FreepathApp::FreepathApp() {
  // The main menu first: it is the main window.
  Form3 = std::make_unique<TForm3>();
  Form1 = std::make_unique<TForm1>();
  SimForm = std::make_unique<TSimForm>();
  TheoryForm = std::make_unique<TTheoryForm>();
  Form3->Attach(SimForm.get(), TheoryForm.get(), Form1.get());
  Form1->Attach(SimForm.get());

  const QIcon icon = AppIcon();
  QApplication::setWindowIcon(icon);
  Form3->setWindowIcon(icon);
  Form1->setWindowIcon(icon);
  SimForm->setWindowIcon(icon);
  TheoryForm->setWindowIcon(icon);
}

FreepathApp::~FreepathApp() {
  TheoryForm.reset();
  SimForm.reset();
  Form1.reset();
  Form3.reset();
}

void FreepathApp::Show() { Form3->show(); }

int FreepathApp::Run() {
  Show();
  return QApplication::exec();
}
