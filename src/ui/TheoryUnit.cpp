// The theory window: the four page pictures, stacked at the top left, and the page buttons.
#include "ui/TheoryUnit.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QPushButton>

namespace {

// Builds a fixed-size form that holds all its page pictures at once and shows one at a time. The
// constructor creates the pictures and buttons from parallel tables, then connects each button to
// a slot that passes its page number to ShowPage. No separate current-page field is kept here: the
// pictures' own hidden flags are the state, and VisiblePage reads it back from them.
constexpr QSize kClientSize(879, 595);
// Placed where it was designed on the screen, not centred.
constexpr QPoint kScreenPosition(294, 146);

constexpr int kButtonFontPixels = 16;
constexpr bool kButtonBold = true;

// Both picture boxes start at the same corner, so two pages shown together would overlap.
constexpr QRect kFirstPageBox(0, 0, 681, 505);
constexpr QRect kOtherPageBox(0, 0, 689, 593);
constexpr QRect kPageButtonBox(696, 8, 169, 41);
// The page buttons stand one under another at this pitch.
constexpr int kPageButtonPitch = 48;

// The three name tables are read with the same index, so their entries must stay in the same page
// order.
constexpr std::array<const char*, TTheoryForm::kPageCount> kPageResources = {
    ":/content/theory/page1.jpg", ":/content/theory/page2.jpg", ":/content/theory/page3.jpg",
    ":/content/theory/page4.jpg"};
constexpr std::array<const char*, TTheoryForm::kPageCount> kPictureNames = {"img1", "img2", "img3",
                                                                            "img4"};
constexpr std::array<const char*, TTheoryForm::kPageCount> kButtonNames = {"btn1", "btn2", "btn3",
                                                                           "btn4"};

// A function, not a constant, so the palette is read when a form is built and not during static
// initialisation.
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

TTheoryForm::TTheoryForm()
    : FixedForm(QStringLiteral("Теория"), kClientSize, ButtonFace(), Placement::Designed,
                kScreenPosition) {
  setObjectName(QStringLiteral("TheoryForm"));
  for (int i = 0; i < kPageCount; ++i) {
    pages_[i] = MakePicture(this, kPictureNames[i], QString::fromLatin1(kPageResources[i]),
                            i == 0 ? kFirstPageBox : kOtherPageBox, PictureBox::Fit::Natural);
    // The form opens on page 1, with the rest hidden.
    pages_[i]->setVisible(i == 0);
  }
  img1 = pages_[0];
  img2 = pages_[1];
  img3 = pages_[2];
  img4 = pages_[3];

  std::array<QPushButton*, kPageCount> buttons{};
  for (int i = 0; i < kPageCount; ++i) {
    // The button tops fall at 8, 56, 104 and 152; with a height of 41 the pitch leaves a gap of 7
    // pixels.
    buttons[i] = MakeButton(this, kButtonNames[i], QStringLiteral("Страница %1").arg(i + 1),
                            kPageButtonBox.translated(0, i * kPageButtonPitch), kButtonFontPixels,
                            kButtonBold, false);
    if (i > 0) setTabOrder(buttons[i - 1], buttons[i]);
  }
  btn1 = buttons[0];
  btn2 = buttons[1];
  btn3 = buttons[2];
  btn4 = buttons[3];
  SetFirstButton(btn1);

  connect(btn1, &QPushButton::clicked, this, &TTheoryForm::btn1Click);
  connect(btn2, &QPushButton::clicked, this, &TTheoryForm::btn2Click);
  connect(btn3, &QPushButton::clicked, this, &TTheoryForm::btn3Click);
  connect(btn4, &QPushButton::clicked, this, &TTheoryForm::btn4Click);
}

void TTheoryForm::btn1Click() { ShowPage(1); }
void TTheoryForm::btn2Click() { ShowPage(2); }
void TTheoryForm::btn3Click() { ShowPage(3); }
void TTheoryForm::btn4Click() { ShowPage(4); }

// Pages count from 1 and indexes from 0. A number outside the range hides every picture, and
// VisiblePage then returns 0.
void TTheoryForm::ShowPage(int page) {
  for (int i = 0; i < kPageCount; ++i) pages_[i]->setVisible(i + 1 == page);
}

int TTheoryForm::VisiblePage() const {
  for (int i = 0; i < kPageCount; ++i) {
    // isHidden looks at the picture's own flag, so the answer holds even before the form is shown,
    // when isVisible would be false for all pages.
    if (!pages_[i]->isHidden()) return i + 1;
  }
  return 0;
}
