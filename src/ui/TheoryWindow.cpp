// The theory window: the four page pictures, stacked at the top left, and the page buttons.
#include "ui/TheoryWindow.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QPalette>
#include <QPushButton>

namespace {

// Builds the theory window and switches between its page pictures. The constructor makes the
// pictures, leaves only the first one showing, and puts a column of buttons to their right. A
// click runs the slot for that button, which passes its page number to ShowPage, and ShowPage
// shows or hides each picture in pages_. The current page is not stored anywhere: VisiblePage
// works it out from the pictures' own hidden flags.
constexpr QSize kClientSize(879, 595);
// Placed where it was designed on the screen, not centred.
constexpr QPoint kScreenPosition(294, 146);

constexpr int kButtonFontPixels = 16;
constexpr bool kButtonBold = true;

// The wider page boxes end at x = 689, which keeps the button column at x = 696 clear of the
// pictures.
constexpr QRect kFirstPageBox(0, 0, 681, 505);
constexpr QRect kOtherPageBox(0, 0, 689, 593);
constexpr QRect kPageButtonBox(696, 8, 169, 41);
// The page buttons stand one under another at this pitch.
constexpr int kPageButtonPitch = 48;

// A translation names the pages typeset in its own language (content/theory/<language>/).
constexpr std::array<const char*, TheoryWindow::kPageCount> kPageResources = {
    QT_TRANSLATE_NOOP("TheoryWindow", ":/content/theory/page1.jpg"),
    QT_TRANSLATE_NOOP("TheoryWindow", ":/content/theory/page2.jpg"),
    QT_TRANSLATE_NOOP("TheoryWindow", ":/content/theory/page3.jpg"),
    QT_TRANSLATE_NOOP("TheoryWindow", ":/content/theory/page4.jpg")};
constexpr std::array<const char*, TheoryWindow::kPageCount> kPictureNames = {
    "page1Picture", "page2Picture", "page3Picture", "page4Picture"};
constexpr std::array<const char*, TheoryWindow::kPageCount> kButtonNames = {
    "page1Button", "page2Button", "page3Button", "page4Button"};

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

}  // namespace

TheoryWindow::TheoryWindow()
    : FixedWindow(QCoreApplication::translate("TheoryWindow", "Теория"), kClientSize, ButtonFace(),
                  Placement::Designed, kScreenPosition) {
  setObjectName(QStringLiteral("TheoryWindow"));
  for (int i = 0; i < kPageCount; ++i) {
    // kPageResources holds only marked source strings and the lookup happens here, so a translator
    // has to be installed before the window is constructed. Where no translation is found,
    // translate() returns the source path itself.
    pages_[i] = MakePicture(this, kPictureNames[i],
                            QCoreApplication::translate("TheoryWindow", kPageResources[i]),
                            i == 0 ? kFirstPageBox : kOtherPageBox, PictureBox::Fit::Natural);
    pages_[i]->setVisible(i == 0);
  }
  page1Picture = pages_[0];
  page2Picture = pages_[1];
  page3Picture = pages_[2];
  page4Picture = pages_[3];

  std::array<QPushButton*, kPageCount> buttons{};
  for (int i = 0; i < kPageCount; ++i) {
    // Button i is moved down by i * 48, which puts the tops at 8, 56, 104 and 152.
    buttons[i] = MakeButton(this, kButtonNames[i],
                            QCoreApplication::translate("TheoryWindow", "Страница %1").arg(i + 1),
                            kPageButtonBox.translated(0, i * kPageButtonPitch), kButtonFontPixels,
                            kButtonBold, false);
    if (i > 0) setTabOrder(buttons[i - 1], buttons[i]);
  }
  page1Button = buttons[0];
  page2Button = buttons[1];
  page3Button = buttons[2];
  page4Button = buttons[3];
  SetFirstButton(page1Button);

  connect(page1Button, &QPushButton::clicked, this, &TheoryWindow::onPage1Clicked);
  connect(page2Button, &QPushButton::clicked, this, &TheoryWindow::onPage2Clicked);
  connect(page3Button, &QPushButton::clicked, this, &TheoryWindow::onPage3Clicked);
  connect(page4Button, &QPushButton::clicked, this, &TheoryWindow::onPage4Clicked);
}

void TheoryWindow::onPage1Clicked() {
  ShowPage(1);
}
void TheoryWindow::onPage2Clicked() {
  ShowPage(2);
}
void TheoryWindow::onPage3Clicked() {
  ShowPage(3);
}
void TheoryWindow::onPage4Clicked() {
  ShowPage(4);
}

// Pages count from 1 and indexes from 0: ShowPage(3) shows pages_[2] and hides the others. A
// number outside 1 to 4 would hide them all, and VisiblePage would then return 0.
void TheoryWindow::ShowPage(int page) {
  for (int i = 0; i < kPageCount; ++i) pages_[i]->setVisible(i + 1 == page);
}

int TheoryWindow::VisiblePage() const {
  for (int i = 0; i < kPageCount; ++i) {
    // isHidden() rather than isVisible(): a child of a window that is not on the screen is not
    // visible, yet page 1 is already the chosen page then.
    if (!pages_[i]->isHidden()) return i + 1;
  }
  return 0;
}
