// The theory window: four pages of theory, one picture each, chosen with four buttons.
#pragma once

#include <array>

#include "ui/PictureBox.h"

class QPushButton;

class TTheoryForm : public FixedForm {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 4;

  TTheoryForm();

  void btn1Click();  // "Страница 1"
  void btn2Click();  // "Страница 2"
  void btn3Click();  // "Страница 3"
  void btn4Click();  // "Страница 4"

  // Page 1 to 4, or 0 if none is visible.
  int VisiblePage() const;

  PictureBox* img1;
  PictureBox* img2;
  PictureBox* img3;
  PictureBox* img4;
  QPushButton* btn1;
  QPushButton* btn2;
  QPushButton* btn3;
  QPushButton* btn4;

 private:
  // Makes page `page` (1 to 4) the visible one; the pictures are set in the order img1 to img4.
  void ShowPage(int page);

  std::array<PictureBox*, kPageCount> pages_{};
};
