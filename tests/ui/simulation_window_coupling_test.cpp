// The coupling of the N and size bars: which bar moves which, and the nested notifications.
#include <QtTest>
#include <cmath>
#include <memory>

#include "SimulationWindowFixture.h"
#include "SimulationWindowLog.h"
#include "ui/SimulationWindow.h"

// Moves the disc count and size bars of a shown SimulationWindow and checks how each drags the
// other along so that count x radius stays at about 3.5 or less. A handler that moves the other
// bar triggers that bar's handler before it finishes itself, so the change log lists the innermost
// change first. The tests clear the log after their preparing moves, because CompareLog expects
// just the entries of the move under test. Each test starts from a new window and must show it
// before touching the bars.
class SimulationWindowCouplingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
  void cleanup() { form.reset(); }

  void countMovesSize_data();
  void countMovesSize();
  void sizeMovesCount();
  void threeNestedNotifications();

 private:
  std::unique_ptr<SimulationWindow> form;
};

// The expected size is the position nearest to the radius 3.5 / count, where the radius is 0.01 +
// position x 0.000025. For 101 discs that is 0.034653, or position 986.14, hence 986.
void SimulationWindowCouplingTest::countMovesSize_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("size");
  QTest::newRow("101") << 101 << 986;
  // 540 leaves N x radius a little above 3.5; nothing corrects it further.
  QTest::newRow("149") << 149 << 540;
  QTest::newRow("200") << 200 << 300;
  // 3.5 / 350 = 0.01 is exactly the smallest radius, so the largest count still finds a matching
  // size at the bar's start.
  QTest::newRow("350") << 350 << 0;
}

// The show leaves the count at 100 and the size at 1000, a product of 3.5, so every larger count
// in the table pushes the size bar down.
void SimulationWindowCouplingTest::countMovesSize() {
  QFETCH(int, count);
  QFETCH(int, size);
  form->show();
  form->Page().ForgetChanges();
  form->Row(Bar::kDiscCount).Slider()->setValue(count);
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), size);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), count);
  // The size handler ran nested, innermost first, and both restarted.
  CompareLog(*form, {{form->Row(Bar::kSize).Slider(), size, true},
                     {form->Row(Bar::kDiscCount).Slider(), count, true}});
  QCOMPARE(form->Page().Restarts(), 2);
  // The run left at the end must combine the new count with the corrected size, even though two
  // restarts took place on the way.
  QCOMPARE(form->Page().Run()->model.discs.size(), std::size_t(count));
  QCOMPARE(form->Page().Run()->radius, form->Page().ValueAt(Bar::kSize, size));
  QCOMPARE(form->Row(Bar::kSize).ValueLabel()->text(),
           ThousandthsText(std::llrint(form->Page().ValueAt(Bar::kSize, size) * 1000.0L), "."));
}

// The opposite direction: a larger size lowers the count. At 350 discs a radius of 0.035 allows
// only 3.5 / 0.035 = 100.
void SimulationWindowCouplingTest::sizeMovesCount() {
  form->show();
  form->Row(Bar::kDiscCount).Slider()->setValue(350);
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), 0);
  form->Page().ForgetChanges();
  form->Row(Bar::kSize).Slider()->setValue(1000);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 100);
  CompareLog(*form, {{form->Row(Bar::kDiscCount).Slider(), 100, true},
                     {form->Row(Bar::kSize).Slider(), 1000, true}});
  QCOMPARE(form->Row(Bar::kDiscCount).ValueLabel()->text(), QString("100"));

  // Size 48 gives the radius 0.0112 and 3.5 / 0.0112 = 312.5 exactly: N goes to the even 312,
  // whose product stays below 3.5, so the chain ends there (313 would move the size bar again).
  form->Row(Bar::kDiscCount).Slider()->setValue(350);
  // Confirms that the size bar is back at 0, so the move to 48 below is a real change that starts
  // from the full count.
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), 0);
  form->Page().ForgetChanges();
  form->Row(Bar::kSize).Slider()->setValue(48);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 312);
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), 48);
  CompareLog(*form, {{form->Row(Bar::kDiscCount).Slider(), 312, true},
                     {form->Row(Bar::kSize).Slider(), 48, true}});
  // With size 48 the product falls to 100 x 0.0112 = 1.12. The coupling acts only above the limit,
  // so the size bar isn't pulled back up.
  form->Row(Bar::kDiscCount).Slider()->setValue(100);

  // N = 100 with the size bar at its end: the product is 3.5 and nothing else moves.
  form->Row(Bar::kSize).Slider()->setValue(999);
  // The move to 999 is preparation and must not appear in the log; the single step to 1000 then
  // reaches the limit without exceeding it.
  form->Page().ForgetChanges();
  form->Row(Bar::kSize).Slider()->setValue(1000);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 100);
  CompareLog(*form, {{form->Row(Bar::kSize).Slider(), 1000, true}});
}

// Size 987 is a radius of 0.034675. With 102 discs the product is about 3.537, so the count drops
// to 101; that still gives 3.502, so the size drops to 986, where 3.49965 ends the chain.
void SimulationWindowCouplingTest::threeNestedNotifications() {
  form->show();
  form->Row(Bar::kDiscCount).Slider()->setValue(102);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 102);
  form->Page().ForgetChanges();
  // Preparing the count of 102 has already caused restarts, so only the difference is compared:
  // one for each of the three notifications.
  const int64_t restartsBefore = form->Page().Restarts();
  form->Row(Bar::kSize).Slider()->setValue(987);
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), 101);
  QCOMPARE(form->Row(Bar::kSize).Slider()->value(), 986);
  CompareLog(*form, {{form->Row(Bar::kSize).Slider(), 986, true},
                     {form->Row(Bar::kDiscCount).Slider(), 101, true},
                     {form->Row(Bar::kSize).Slider(), 987, true}});
  QCOMPARE(form->Page().Restarts() - restartsBefore, 3);
  QCOMPARE(form->Page().Run()->model.discs.size(), std::size_t{101});
  // The size bar was set to 987, but the run must use the corrected 986: the outer handlers finish
  // last and must not bring the old position back.
  QCOMPARE(form->Page().Run()->radius, form->Page().ValueAt(Bar::kSize, 986));
  QCOMPARE(form->Row(Bar::kDiscCount).ValueLabel()->text(), QString("101"));
}

QTEST_MAIN(SimulationWindowCouplingTest)
#include "simulation_window_coupling_test.moc"
