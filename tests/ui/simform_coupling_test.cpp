// The coupling of the N and size bars: which bar moves which, and the nested notifications.
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <memory>

#include "SimFormLog.h"
#include "ui/Fonts.h"
#include "ui/Unit2.h"

class SimFormCouplingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    RegisterAppFonts();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form = std::make_unique<TSimForm>();
  }
  void cleanup() { form.reset(); }

  void countMovesSize_data();
  void countMovesSize();
  void sizeMovesCount();
  void threeNestedNotifications();

 private:
  std::unique_ptr<TSimForm> form;
};

void SimFormCouplingTest::countMovesSize_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("size");
  QTest::newRow("101") << 101 << 986;
  // 540 leaves N x radius a little above 3.5; nothing corrects it further.
  QTest::newRow("149") << 149 << 540;
  QTest::newRow("200") << 200 << 300;
  QTest::newRow("350") << 350 << 0;
}

void SimFormCouplingTest::countMovesSize() {
  QFETCH(int, count);
  QFETCH(int, size);
  form->show();
  form->changeLog.clear();
  form->scrlbr1->setValue(count);
  QCOMPARE(form->sizeScroll->value(), size);
  QCOMPARE(form->scrlbr1->value(), count);
  // The size handler ran nested, innermost first, and both restarted.
  CompareLog(*form, {{form->sizeScroll, size, true}, {form->scrlbr1, count, true}});
  QCOMPARE(form->restarts, 2);
  QCOMPARE(form->controller->model.discs.size(), std::size_t(count));
  QCOMPARE(form->controller->radius, form->SizeFromPosition(size));
  QCOMPARE(form->sizeLabel->text(),
           ThousandthsText(std::llrint(form->SizeFromPosition(size) * 1000.0L), "."));
}

void SimFormCouplingTest::sizeMovesCount() {
  form->show();
  form->scrlbr1->setValue(350);
  QCOMPARE(form->sizeScroll->value(), 0);
  form->changeLog.clear();
  form->sizeScroll->setValue(1000);
  QCOMPARE(form->scrlbr1->value(), 100);
  CompareLog(*form, {{form->scrlbr1, 100, true}, {form->sizeScroll, 1000, true}});
  QCOMPARE(form->partCntLabel->text(), QString("100"));

  // Size 48 gives the radius 0.0112 and 3.5 / 0.0112 = 312.5 exactly: N goes to the even 312,
  // whose product stays below 3.5, so the chain ends there (313 would move the size bar again).
  form->scrlbr1->setValue(350);
  QCOMPARE(form->sizeScroll->value(), 0);
  form->changeLog.clear();
  form->sizeScroll->setValue(48);
  QCOMPARE(form->scrlbr1->value(), 312);
  QCOMPARE(form->sizeScroll->value(), 48);
  CompareLog(*form, {{form->scrlbr1, 312, true}, {form->sizeScroll, 48, true}});
  form->scrlbr1->setValue(100);

  // N = 100 with the size bar at its end: the product is 3.5 and nothing else moves.
  form->sizeScroll->setValue(999);
  form->changeLog.clear();
  form->sizeScroll->setValue(1000);
  QCOMPARE(form->scrlbr1->value(), 100);
  CompareLog(*form, {{form->sizeScroll, 1000, true}});
}

void SimFormCouplingTest::threeNestedNotifications() {
  form->show();
  form->scrlbr1->setValue(102);
  QCOMPARE(form->scrlbr1->value(), 102);
  form->changeLog.clear();
  const int64_t restartsBefore = form->restarts;
  form->sizeScroll->setValue(987);
  QCOMPARE(form->scrlbr1->value(), 101);
  QCOMPARE(form->sizeScroll->value(), 986);
  CompareLog(
      *form,
      {{form->sizeScroll, 986, true}, {form->scrlbr1, 101, true}, {form->sizeScroll, 987, true}});
  QCOMPARE(form->restarts - restartsBefore, 3);
  QCOMPARE(form->controller->model.discs.size(), std::size_t{101});
  QCOMPARE(form->controller->radius, form->SizeFromPosition(986));
  QCOMPARE(form->partCntLabel->text(), QString("101"));
}

QTEST_MAIN(SimFormCouplingTest)
#include "simform_coupling_test.moc"
