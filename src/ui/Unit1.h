// The about window: the institution, the course title and the two authors with their supervisor.
#pragma once

#include "ui/PictureBox.h"

class QLabel;
class QPushButton;
class TSimForm;

class TForm1 : public FixedForm {
  Q_OBJECT

 public:
  TForm1();

  // The simulation window that "Запуск!" opens over this one; owned by the application.
  void Attach(TSimForm* simForm);

  void btn2Click();  // "Запуск!": the simulation window, modally, over this window
  void btn1Click();  // "Выход": closes this window, back to the main menu

  QLabel* lbl1;
  PictureBox* img1;
  PictureBox* img2;
  QLabel* lbl2;
  QLabel* lbl3;
  QLabel* lbl4;
  QPushButton* btn2;
  QPushButton* btn1;

 private:
  TSimForm* simForm_ = nullptr;
};

// The heading of the about window, one entry per line; the institution's name comes first.
QString AboutHeading(const QString& institution);
