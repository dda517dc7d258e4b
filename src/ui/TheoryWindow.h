// The theory window: four pages of theory, one picture each, chosen with four buttons.
#pragma once

#include <array>

#include "ui/FixedWindow.h"
#include "ui/PictureBox.h"

class QPushButton;

class TheoryWindow : public FixedWindow {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 4;

  TheoryWindow();

  void onPage1Clicked();  // "Страница 1"
  void onPage2Clicked();  // "Страница 2"
  void onPage3Clicked();  // "Страница 3"
  void onPage4Clicked();  // "Страница 4"

  // Page 1 to 4, or 0 if none is visible.
  int VisiblePage() const;

  PictureBox* page1Picture;
  PictureBox* page2Picture;
  PictureBox* page3Picture;
  PictureBox* page4Picture;
  QPushButton* page1Button;
  QPushButton* page2Button;
  QPushButton* page3Button;
  QPushButton* page4Button;

 private:
  // Makes page `page` (1 to 4) the visible one; the pictures are set in the order page1Picture to
  // page4Picture.
  void ShowPage(int page);

  std::array<PictureBox*, kPageCount> pages_{};
};
