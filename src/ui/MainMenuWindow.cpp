// The main menu: the heading, two emblems and the four buttons that open the other windows.
#include "ui/MainMenuWindow.h"

#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "FreepathNames.h"
#include "ui/AboutWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// Builds a fixed-size menu window and turns clicks on its buttons into opening another window or
// ending the program. The constructor lays out the heading, pictures and buttons from the
// constants below and connects the clicks. The windows to open arrive later through Attach, so the
// click handlers test their pointers first. Leaving by the exit button or by the window's own
// close button runs through closeEvent, which asks the application to quit.
constexpr QSize kClientSize(982, 532);
const QColor kBackground(255, 255, 255);

constexpr int kHeadingFontPixels = 21;
constexpr int kButtonFontPixels = 16;

// Fits between the emblems: the left one ends at 8 + 161 = 169, and the heading ends at 175 + 621
// = 796, 4 pixels before the right one.
constexpr QRect kHeadingBox(175, 0, 621, 200);
constexpr QRect kLeftEmblemBox(8, 8, 161, 169);
constexpr QRect kRightEmblemBox(800, 8, 169, 169);
// The button tops are 64 pixels apart (232, 296, 360, 424); with a height of 44 that leaves gaps
// of 20.
constexpr QRect kStartBox(405, 232, 161, 44);
constexpr QRect kTheoryBox(405, 296, 161, 44);
constexpr QRect kAboutBox(405, 360, 161, 44);
// "Выход" stands 3 pixels to the right of the column above it.
constexpr QRect kExitBox(408, 424, 161, 44);

const char* const kLeftEmblem = ":/content/pictures/emblem-left.jpg";
const char* const kRightEmblem = ":/content/pictures/emblem-right.jpg";

}  // namespace

// The empty entries become blank lines when joined, so the heading has eight lines, three of them
// blank.
QString MenuHeading(const QString& institution) {
  return QStringList{
      institution,
      QString(),
      QCoreApplication::translate("MainMenuWindow", "Компьютерная демонстрация по курсу лекций"),
      QString(),
      QCoreApplication::translate("MainMenuWindow", "Статистическая физика"),
      QString(),
      QCoreApplication::translate("MainMenuWindow", "Соотношение статистических свойств длины"),
      QCoreApplication::translate("MainMenuWindow", "траектории и числа столкновений молекул")}
      .join(QLatin1Char('\n'));
}

// Texts are translated once, during construction, so a translator must be installed before this
// window is created to affect them.
MainMenuWindow::MainMenuWindow()
    : FixedWindow(QCoreApplication::translate("MainMenuWindow", "Программа"), kClientSize,
                  kBackground, Placement::DesktopCentre) {
  setObjectName(QStringLiteral("MainMenuWindow"));
  heading = MakeLabel(this, "heading", MenuHeading(QString::fromUtf8(kInstitutionName)),
                      kHeadingBox, kHeadingFontPixels, Qt::AlignHCenter);
  leftEmblem = MakePicture(this, "leftEmblem", QString::fromLatin1(kLeftEmblem), kLeftEmblemBox,
                           PictureBox::Fit::Stretch);
  rightEmblem = MakePicture(this, "rightEmblem", QString::fromLatin1(kRightEmblem), kRightEmblemBox,
                            PictureBox::Fit::Stretch);
  // Created in tab order, which is also the focus chain.
  startButton =
      MakeButton(this, "startButton", QCoreApplication::translate("MainMenuWindow", "Запуск!"),
                 kStartBox, kButtonFontPixels, false, true);
  theoryButton =
      MakeButton(this, "theoryButton", QCoreApplication::translate("MainMenuWindow", "Теория"),
                 kTheoryBox, kButtonFontPixels, false, true);
  aboutButton =
      MakeButton(this, "aboutButton", QCoreApplication::translate("MainMenuWindow", "Об авторах"),
                 kAboutBox, kButtonFontPixels, false, true);
  exitButton =
      MakeButton(this, "exitButton", QCoreApplication::translate("MainMenuWindow", "Выход"),
                 kExitBox, kButtonFontPixels, false, true);
  for (QPushButton* button : {startButton, theoryButton, aboutButton, exitButton}) {
    Anchor(button, Anchors::Left | Anchors::Bottom);
  }
  // A call puts its second button straight after its first, so the pairs have to run down the
  // column for the chain to hold.
  setTabOrder(startButton, theoryButton);
  setTabOrder(theoryButton, aboutButton);
  setTabOrder(aboutButton, exitButton);
  SetFirstButton(startButton);

  connect(startButton, &QPushButton::clicked, this, &MainMenuWindow::onStartClicked);
  connect(theoryButton, &QPushButton::clicked, this, &MainMenuWindow::onTheoryClicked);
  connect(aboutButton, &QPushButton::clicked, this, &MainMenuWindow::onAboutClicked);
  connect(exitButton, &QPushButton::clicked, this, &MainMenuWindow::onExitClicked);
}

// Stores the pointers without taking ownership: the windows must stay alive while the menu can
// still be clicked. A null pointer leaves its button without effect.
void MainMenuWindow::Attach(SimulationWindow* simulation, TheoryWindow* theory,
                            AboutWindow* about) {
  simulation_ = simulation;
  theory_ = theory;
  about_ = about;
}

void MainMenuWindow::onStartClicked() {
  // ShowModal returns once the simulation window is hidden, so this handler stays on the stack
  // until then while a nested event loop serves the events.
  if (simulation_ != nullptr) simulation_->ShowModal();
}

void MainMenuWindow::onTheoryClicked() {
  if (theory_ != nullptr) theory_->ShowModal();
}

void MainMenuWindow::onAboutClicked() {
  if (about_ != nullptr) about_->ShowModal();
}

void MainMenuWindow::onExitClicked() {
  // close() delivers a close event, so the shutdown steps stay in closeEvent alone.
  close();
}

void MainMenuWindow::closeEvent(QCloseEvent* event) {
  FixedWindow::closeEvent(event);
  // Accepting after the base handler gives this class the last word: the menu closes even if the
  // base ignored the event.
  event->accept();
  // The main menu's close ends the program whatever state the other, hidden windows are in.
  emit Closed();
  QCoreApplication::quit();
}
