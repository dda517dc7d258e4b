// The main menu: the heading, two emblems and the four buttons that open the other windows.
#include "ui/Unit3.h"

#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "FreepathNames.h"
#include "ui/TheoryUnit.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

// Builds the main menu and opens the other windows from it. The constructor places the heading,
// emblems and buttons and connects each button to its handler; Attach then supplies the three
// windows, and until it does their buttons have no effect. Those three handlers call ShowModal on
// the attached window. "Выход" goes through close() instead, so it reaches closeEvent, where the
// program is told to quit.
constexpr QSize kClientSize(982, 532);
const QColor kBackground(255, 255, 255);

constexpr int kHeadingFontPixels = 21;
constexpr int kButtonFontPixels = 16;

constexpr QRect kHeadingBox(175, 0, 621, 200);
constexpr QRect kLeftEmblemBox(8, 8, 161, 169);
constexpr QRect kRightEmblemBox(800, 8, 169, 169);
// The buttons are 44 high at a pitch of 64 (tops at 232, 296, 360 and 424), which leaves gaps of
// 20 pixels.
constexpr QRect kStartBox(405, 232, 161, 44);
constexpr QRect kTheoryBox(405, 296, 161, 44);
constexpr QRect kAboutBox(405, 360, 161, 44);
// "Выход" stands 3 pixels to the right of the column above it.
constexpr QRect kExitBox(408, 424, 161, 44);

const char* const kLeftEmblem = ":/content/pictures/emblem-left.jpg";
const char* const kRightEmblem = ":/content/pictures/emblem-right.jpg";

}  // namespace

// Eight entries make eight lines if the institution's name takes one, so the 200-pixel heading box
// allows 25 pixels for each. An empty name would still leave its line blank.
QString MenuHeading(const QString& institution) {
  return QStringList{institution,
                     QString(),
                     QStringLiteral("Компьютерная демонстрация по курсу лекций"),
                     QString(),
                     QStringLiteral("Статистическая физика"),
                     QString(),
                     QStringLiteral("Соотношение статистических свойств длины"),
                     QStringLiteral("траектории и числа столкновений молекул")}
      .join(QLatin1Char('\n'));
}

TForm3::TForm3()
    : FixedForm(QStringLiteral("Программа"), kClientSize, kBackground, Placement::DesktopCentre) {
  setObjectName(QStringLiteral("Form3"));
  lbl1 = MakeLabel(this, "lbl1", MenuHeading(QString::fromUtf8(kInstitutionName)), kHeadingBox,
                   kHeadingFontPixels, Qt::AlignHCenter);
  img1 = MakePicture(this, "img1", QString::fromLatin1(kLeftEmblem), kLeftEmblemBox,
                     PictureBox::Fit::Stretch);
  img2 = MakePicture(this, "img2", QString::fromLatin1(kRightEmblem), kRightEmblemBox,
                     PictureBox::Fit::Stretch);
  // Created in tab order, which is also the focus chain.
  btn2 = MakeButton(this, "btn2", QStringLiteral("Запуск!"), kStartBox, kButtonFontPixels, false,
                    true);
  btn1 = MakeButton(this, "btn1", QStringLiteral("Теория"), kTheoryBox, kButtonFontPixels, false,
                    true);
  btn3 = MakeButton(this, "btn3", QStringLiteral("Об авторах"), kAboutBox, kButtonFontPixels, false,
                    true);
  btn4 =
      MakeButton(this, "btn4", QStringLiteral("Выход"), kExitBox, kButtonFontPixels, false, true);
  // One set of anchors for the whole column, so that the buttons keep their spacing. The list runs
  // from top to bottom, which is not the order of the names: btn2 stands above btn1.
  for (QPushButton* button : {btn2, btn1, btn3, btn4}) {
    Anchor(button, Anchors::Left | Anchors::Bottom);
  }
  // Each call places its second button straight after its first, so the pairs have to be linked
  // from the front of the chain to its end.
  setTabOrder(btn2, btn1);
  setTabOrder(btn1, btn3);
  setTabOrder(btn3, btn4);
  SetFirstButton(btn2);

  connect(btn2, &QPushButton::clicked, this, &TForm3::btn2Click);
  connect(btn1, &QPushButton::clicked, this, &TForm3::btn1Click);
  connect(btn3, &QPushButton::clicked, this, &TForm3::btn3Click);
  connect(btn4, &QPushButton::clicked, this, &TForm3::btn4Click);
}

// Stores the pointers without taking ownership; the windows must stay alive as long as their
// buttons can be clicked. A null argument only disables the matching button's action.
void TForm3::Attach(TSimForm* simForm, TTheoryForm* theoryForm, TForm1* form1) {
  simForm_ = simForm;
  theoryForm_ = theoryForm;
  form1_ = form1;
}

void TForm3::btn2Click() {
  if (simForm_ != nullptr) simForm_->ShowModal();
}

void TForm3::btn1Click() {
  if (theoryForm_ != nullptr) theoryForm_->ShowModal();
}

void TForm3::btn3Click() {
  if (form1_ != nullptr) form1_->ShowModal();
}

// Uses close() rather than quitting directly, so that the button and the window's own close button
// take the same path through closeEvent.
void TForm3::btn4Click() {
  close();
}

void TForm3::closeEvent(QCloseEvent* event) {
  FixedForm::closeEvent(event);
  // Accepted after the base class has handled the event, so that the close goes ahead whatever the
  // base decided.
  event->accept();
  // The main menu's close ends the program whatever state the other, hidden windows are in.
  emit Closed();
  // quit() does not end the program on the spot: this handler still returns normally. Closed is
  // emitted first, so directly connected slots have run before the quit is requested.
  QCoreApplication::quit();
}
