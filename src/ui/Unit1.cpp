// The about window: heading, the authors' photographs and names, the supervisor, two buttons.
#include "ui/Unit1.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "FreepathNames.h"
#include "ui/Unit2.h"

namespace {

// Builds the about window at fixed positions and leads from it to the simulation. The constructor
// creates the labels, photographs and buttons, sets their anchors and tab order, and connects the
// two buttons. Attach must supply the simulation window before "Запуск!" can open anything, since
// the pointer starts out null. Opening it blocks in that window's own event loop until it is
// hidden again, while "Выход" simply closes this window.
constexpr QSize kClientSize(955, 631);
const QColor kCream(255, 251, 240);

constexpr int kHeadingFontPixels = 21;
constexpr int kNameFontPixels = 16;
constexpr int kButtonFontPixels = 16;

constexpr QRect kHeadingBox(163, 0, 621, 225);
constexpr QRect kFirstPhotoBox(160, 232, 225, 289);
constexpr QRect kSecondPhotoBox(559, 232, 225, 281);
// The names stand centred under their photographs.
constexpr QRect kFirstNameBox(208, 528, 130, 19);
// Centre at 599 + 145 / 2 = 671.5, the same as the second photograph's 559 + 225 / 2. Moving or
// resizing a photograph means recomputing its name's box.
constexpr QRect kSecondNameBox(599, 528, 145, 19);
constexpr QRect kSupervisorBox(639, 553, 312, 50);
constexpr QRect kExitBox(9, 577, 161, 44);
constexpr QRect kStartBox(176, 577, 161, 44);

const char* const kFirstPhoto = ":/content/pictures/author1.jpg";
const char* const kSecondPhoto = ":/content/pictures/author2.jpg";

}  // namespace

// Each empty entry becomes a blank line when joined. With a one-line institution the heading has
// nine lines, so the 225-pixel box allows 25 pixels for each; a further line needs a taller box,
// and the photographs start just below at y = 232.
QString AboutHeading(const QString& institution) {
  // Unlike the main menu's, no empty line follows "Статистическая физика".
  return QStringList{institution,
                     QString(),
                     QStringLiteral("Компьютерная демонстрация по курсу лекций"),
                     QString(),
                     QStringLiteral("Статистическая физика"),
                     QStringLiteral("Соотношение статистических свойств длины"),
                     QStringLiteral("траектории и числа столкновений молекул"),
                     QString(),
                     QStringLiteral("Авторы")}
      .join(QLatin1Char('\n'));
}

TForm1::TForm1()
    : FixedForm(QStringLiteral("О программе"), kClientSize, kCream, Placement::DesktopCentre) {
  setObjectName(QStringLiteral("Form1"));
  lbl1 = MakeLabel(this, "lbl1", AboutHeading(QString::fromUtf8(kInstitutionName)), kHeadingBox,
                   kHeadingFontPixels, Qt::AlignHCenter);
  img1 = MakePicture(this, "img1", QString::fromLatin1(kFirstPhoto), kFirstPhotoBox,
                     PictureBox::Fit::Natural);
  img2 = MakePicture(this, "img2", QString::fromLatin1(kSecondPhoto), kSecondPhotoBox,
                     PictureBox::Fit::Natural);
  lbl2 = MakeLabel(this, "lbl2", QString::fromUtf8(kFirstAuthorName), kFirstNameBox,
                   kNameFontPixels, Qt::AlignHCenter);
  lbl3 = MakeLabel(this, "lbl3", QString::fromUtf8(kSecondAuthorName), kSecondNameBox,
                   kNameFontPixels, Qt::AlignHCenter);
  lbl4 =
      MakeLabel(this, "lbl4", QStringLiteral("Руководитель\n") + QString::fromUtf8(kSupervisorName),
                kSupervisorBox, kHeadingFontPixels, Qt::AlignRight);
  // "Запуск!" comes first in the tab order although it stands to the right of "Выход".
  btn2 = MakeButton(this, "btn2", QStringLiteral("Запуск!"), kStartBox, kButtonFontPixels, false,
                    true);
  btn1 =
      MakeButton(this, "btn1", QStringLiteral("Выход"), kExitBox, kButtonFontPixels, false, false);
  // The second photograph and its name take the same anchors, so that they stay together if the
  // window's size departs from kClientSize.
  Anchor(img2, Anchors::Top | Anchors::Right);
  Anchor(lbl3, Anchors::Top | Anchors::Right);
  Anchor(lbl4, Anchors::Right | Anchors::Bottom);
  Anchor(btn1, Anchors::Left | Anchors::Bottom);
  Anchor(btn2, Anchors::Left | Anchors::Bottom);
  setTabOrder(btn2, btn1);
  SetFirstButton(btn2);

  connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
  connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
}

// Keeps the pointer without taking ownership, so the simulation window has to outlive any click on
// "Запуск!". Passing null makes that button do nothing.
void TForm1::Attach(TSimForm* simForm) {
  simForm_ = simForm;
}

void TForm1::btn2Click() {
  // Returns only after the simulation window has been hidden. Each such opening starts a fresh run
  // with the default parameters, because showing that window calls its FormShow.
  if (simForm_ != nullptr) simForm_->ShowModal();
}

void TForm1::btn1Click() {
  close();
}
