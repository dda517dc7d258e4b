// The simulation window's controls on the screen: where each one stands, how the anchors move
// them on a resize, and the texts, fonts and colours of a painted window.
#include <QImage>
#include <QtTest>
#include <memory>

#include "SimulationWindowFixture.h"
#include "painters/Fonts.h"
#include "ui/SimulationWindow.h"

class SimulationWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
  void cleanup() { form.reset(); }

  void layoutFollowsResize_data();
  void layoutFollowsResize();
  void screenshot();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void SimulationWindowLayoutTest::layoutFollowsResize_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("before");
  QTest::addColumn<QRect>("after");  // with the client area 100 wider and 50 taller
  QTest::newRow("arena stretches") << "arenaBox" << QRect(8, 8, 484, 397) << QRect(8, 8, 584, 447);
  QTest::newRow("chart 1 stretches across")
      << "countChartBox" << QRect(8, 427, 441, 162) << QRect(8, 477, 541, 162);
  QTest::newRow("chart 2 follows the corner")
      << "lengthChartBox" << QRect(456, 427, 545, 162) << QRect(556, 477, 545, 162);
  QTest::newRow("button follows the right edge")
      << "pauseButton" << QRect(499, 8, 502, 49) << QRect(599, 8, 502, 49);
  QTest::newRow("bar follows the right edge")
      << "sizeBar" << QRect(504, 232, 417, 25) << QRect(604, 232, 417, 25);
  QTest::newRow("chart title follows the corner")
      << "lengthChartTitle" << QRect(844, 432, 149, 57) << QRect(944, 482, 149, 57);
}

void SimulationWindowLayoutTest::layoutFollowsResize() {
  QFETCH(QString, control);
  QFETCH(QRect, before);
  QFETCH(QRect, after);
  form->show();
  QCOMPARE(form->windowTitle(), QString("Симуляция"));
  QCOMPARE(form->size(), QSize(1008, 619));
  // Found by its object name; its place in the window's client area, wherever it sits in the
  // window's tree.
  const QWidget* widget = Named<QWidget>(*form, qPrintable(control));
  QCOMPARE(InWindow(widget), before);
  form->resize(1108, 669);
  QCOMPARE(InWindow(widget), after);
}

void SimulationWindowLayoutTest::screenshot() {
  // The show seeds the run from the clock; a run from a fixed seed puts the discs in the same
  // places every time, so that the arena's pixels below are repeatable.
  QVERIFY(ShowWithoutTimer(*form, 1));
  form->Row(Bar::kGroupSize).Slider()->setValue(3);
  for (int i = 0; i < 400; ++i) form->Tick();
  const QImage image = form->grab().toImage();
  // For a look by eye: FREEPATH_SHOT_DIR=<folder> keeps the picture.
  const QString shotDir = qEnvironmentVariable("FREEPATH_SHOT_DIR");
  if (!shotDir.isEmpty()) QVERIFY(image.save(shotDir + QStringLiteral("/freepath-simulation.png")));
  QCOMPARE(image.size(), QSize(1008, 619));
  // Cream where no control lies, white behind a chart title, the arena's white square.
  QCOMPARE(QColor(image.pixel(3, 3)), QColor(255, 251, 240));
  QCOMPARE(QColor(image.pixel(197, 436)), QColor(255, 255, 255));
  QCOMPARE(QColor(image.pixel(400, 100)).lightness(), 255);

  // The value labels end at the bars' right side, the Min labels start at their left end.
  for (QLabel* label :
       {form->Row(Bar::kDiscCount).ValueLabel(), form->Row(Bar::kSpeed).ValueLabel(),
        form->Row(Bar::kSize).ValueLabel(), form->Row(Bar::kLength).ValueLabel(),
        form->Row(Bar::kGroupSize).ValueLabel()}) {
    QCOMPARE(InWindow(label).right() + 1, 996);
  }
  for (QLabel* label : {form->Row(Bar::kDiscCount).MaxLabel(), form->Row(Bar::kSpeed).MaxLabel(),
                        form->Row(Bar::kSize).MaxLabel(), form->Row(Bar::kLength).MaxLabel(),
                        form->Row(Bar::kGroupSize).MaxLabel()}) {
    QCOMPARE(InWindow(label).right() + 1, 921);
  }
  for (QLabel* label : {form->Row(Bar::kDiscCount).MinLabel(), form->Row(Bar::kSpeed).MinLabel(),
                        form->Row(Bar::kSize).MinLabel(), form->Row(Bar::kLength).MinLabel(),
                        form->Row(Bar::kGroupSize).MinLabel()}) {
    QCOMPARE(InWindow(label).x(), 504);
  }
  QCOMPARE(PauseButton(*form)->font().pixelSize(), 24);
  QVERIFY(PauseButton(*form)->font().bold());
  QCOMPARE(form->Row(Bar::kDiscCount).TitleLabel()->font().pixelSize(), 16);
  QVERIFY(form->Row(Bar::kDiscCount).TitleLabel()->font().bold());
  QVERIFY(!Caption(*form, "countChartXTitle")->font().bold());
  QCOMPARE(form->font().pixelSize(), 11);
  QCOMPARE(form->Row(Bar::kDiscCount).TitleLabel()->font().family(), AppFontFamily());
}

QTEST_MAIN(SimulationWindowLayoutTest)
#include "simulation_window_layout_test.moc"
