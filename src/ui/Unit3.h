// The main menu: the application's main window, from which the other windows open.
#pragma once

#include "ui/PictureBox.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class TForm1;
class TSimForm;
class TTheoryForm;

class TForm3 : public FixedForm {
  Q_OBJECT

 public:
  TForm3();

  // The windows that the buttons open; created after this one, owned by the application.
  void Attach(TSimForm* simForm, TTheoryForm* theoryForm, TForm1* form1);

  void btn2Click();  // "Запуск!": the simulation window, modally
  void btn1Click();  // "Теория": the theory window, modally
  void btn3Click();  // "Об авторах": the about window, modally
  void btn4Click();  // "Выход": closes the main menu, which ends the program

  QLabel* lbl1;
  PictureBox* img1;
  PictureBox* img2;
  QPushButton* btn2;
  QPushButton* btn1;
  QPushButton* btn3;
  QPushButton* btn4;

 signals:
  // Raised when the main menu closes, by "Выход" or by its close button: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TSimForm* simForm_ = nullptr;
  TTheoryForm* theoryForm_ = nullptr;
  TForm1* form1_ = nullptr;
};

// The heading of the main menu, one entry per line; the institution's name comes first.
QString MenuHeading(const QString& institution);
