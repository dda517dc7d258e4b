// The about window: heading, the authors' photographs and names, the supervisor, two buttons.
#include "ui/AboutWindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "FreepathNames.h"
#include "painters/Canvas.h"
#include "painters/WindowLook.h"
#include "ui/SimulationWindow.h"

namespace {

// Builds the about window at fixed pixel positions and hands its start button over to a simulation
// window supplied from outside. The constructor creates every label, picture and button from the
// boxes below, then sets anchors, tab order and click handlers, so the widgets must exist before
// those later steps use them. Attach stores the pointer that the start handler reads; until it is
// called, a click on that button has no effect. The exit handler only closes this window.
constexpr QSize kClientSize(955, 631);
const QColor kCream = Canvas::ToQColor(kWindowCream);

constexpr int kHeadingFontPixels = 21;
constexpr int kNameFontPixels = 16;
constexpr int kButtonFontPixels = 16;

// Nine heading lines share the 225 pixels of height, 25 for each at a font of 21 pixels, and the
// photographs begin 7 pixels below the box.
constexpr QRect kHeadingBox(163, 0, 621, 225);
constexpr QRect kFirstPhotoBox(160, 232, 225, 289);
constexpr QRect kSecondPhotoBox(559, 232, 225, 281);
// The names stand centred under their photographs.
constexpr QRect kFirstNameBox(208, 528, 130, 19);
// Centred at x = 599 + 145 / 2 = 671.5, the same as its photograph at 559 + 225 / 2; moving or
// widening one box means adjusting the other.
constexpr QRect kSecondNameBox(599, 528, 145, 19);
constexpr QRect kSupervisorBox(639, 553, 312, 50);
constexpr QRect kExitBox(9, 577, 161, 44);
constexpr QRect kVersionBox(8, 8, 140, 14);
constexpr int kVersionFontPixels = 11;
// Starts 6 pixels right of the exit button, whose box ends at 9 + 161 = 170.
constexpr QRect kStartBox(176, 577, 161, 44);

// The ":/" prefix makes these Qt resource paths, looked up among the resources registered with the
// program and not on disk.
const char* const kFirstPhoto = ":/content/pictures/author1.jpg";
const char* const kSecondPhoto = ":/content/pictures/author2.jpg";

}  // namespace

// The empty strings become blank lines once joined, and an empty institution still leaves its line
// in place. Translations are looked up during the call, so a translator has to be installed
// beforehand to affect the result.
QString AboutHeading(const QString& institution) {
  // Unlike the main menu's, no empty line follows "Статистическая физика".
  return QStringList{
      institution,
      QString(),
      QCoreApplication::translate("AboutWindow", "Компьютерная демонстрация по курсу лекций"),
      QString(),
      QCoreApplication::translate("AboutWindow", "Статистическая физика"),
      QCoreApplication::translate("AboutWindow", "Соотношение статистических свойств длины"),
      QCoreApplication::translate("AboutWindow", "траектории и числа столкновений молекул"),
      QString(),
      QCoreApplication::translate("AboutWindow", "Авторы")}
      .join(QLatin1Char('\n'));
}

AboutWindow::AboutWindow()
    : FixedWindow(QCoreApplication::translate("AboutWindow", "О программе"), kClientSize, kCream,
                  Placement::DesktopCentre) {
  setObjectName(QStringLiteral("AboutWindow"));
  heading = MakeLabel(this, "heading", AboutHeading(QString::fromUtf8(kInstitutionName)),
                      kHeadingBox, kHeadingFontPixels, Qt::AlignHCenter);
  firstAuthorPhoto = MakePicture(this, "firstAuthorPhoto", QString::fromLatin1(kFirstPhoto),
                                 kFirstPhotoBox, PictureBox::Fit::Natural);
  secondAuthorPhoto = MakePicture(this, "secondAuthorPhoto", QString::fromLatin1(kSecondPhoto),
                                  kSecondPhotoBox, PictureBox::Fit::Natural);
  firstAuthorName = MakeLabel(this, "firstAuthorName", QString::fromUtf8(kFirstAuthorName),
                              kFirstNameBox, kNameFontPixels, Qt::AlignHCenter);
  secondAuthorName = MakeLabel(this, "secondAuthorName", QString::fromUtf8(kSecondAuthorName),
                               kSecondNameBox, kNameFontPixels, Qt::AlignHCenter);
  supervisorName = MakeLabel(this, "supervisorName",
                             QCoreApplication::translate("AboutWindow", "Руководитель") +
                                 QLatin1Char('\n') + QString::fromUtf8(kSupervisorName),
                             kSupervisorBox, kHeadingFontPixels, Qt::AlignRight);
  versionLabel = MakeLabel(
      this, "versionLabel",
      QCoreApplication::translate("AboutWindow", "Версия %1").arg(QLatin1String(FREEPATH_VERSION)),
      kVersionBox, kVersionFontPixels, Qt::AlignLeft);
  // "Запуск!" comes first in the tab order although it stands to the right of "Выход".
  startButton =
      MakeButton(this, "startButton", QCoreApplication::translate("AboutWindow", "Запуск!"),
                 kStartBox, kButtonFontPixels, false, true);
  exitButton = MakeButton(this, "exitButton", QCoreApplication::translate("AboutWindow", "Выход"),
                          kExitBox, kButtonFontPixels, false, false);
  // The photograph and its name take the same anchors, so that the name keeps its place under the
  // picture.
  Anchor(secondAuthorPhoto, Anchors::Top | Anchors::Right);
  Anchor(secondAuthorName, Anchors::Top | Anchors::Right);
  Anchor(supervisorName, Anchors::Right | Anchors::Bottom);
  Anchor(exitButton, Anchors::Left | Anchors::Bottom);
  Anchor(startButton, Anchors::Left | Anchors::Bottom);
  setTabOrder(startButton, exitButton);
  SetFirstButton(startButton);

  connect(startButton, &QPushButton::clicked, this, &AboutWindow::onStartClicked);
  connect(exitButton, &QPushButton::clicked, this, &AboutWindow::onExitClicked);
}

// Keeps a plain pointer without taking ownership: the simulation window must outlive its use here,
// and a later call replaces the earlier pointer.
void AboutWindow::Attach(SimulationWindow* simulation) {
  simulation_ = simulation;
}

void AboutWindow::onStartClicked() {
  if (simulation_ != nullptr) simulation_->ShowModal();
}

void AboutWindow::onExitClicked() {
  close();
}
