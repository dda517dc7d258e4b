// The simulation window's lecture keys: Space pauses from any control, F11 goes full screen
// and back, a focused bar shows its frame, and the runs' seeds follow the given first seed.
#include <QtTest>
#include <memory>

#include "SimulationWindowFixture.h"
#include "model/Random.h"
#include "ui/SimulationWindow.h"

namespace {

QWidget* Control(SimulationWindow& form, const QString& name) {
  if (name == "button") return PauseButton(form);
  if (name == "N bar") return form.Row(Bar::kDiscCount).Slider();
  if (name == "k bar") return form.Row(Bar::kGroupSize).Slider();
  if (name == "arena") return ArenaBox(form);
  return nullptr;
}

// Pixels along the bar's edge that differ between two pictures of it.
int ChangedEdgePixels(const QImage& a, const QImage& b) {
  int changed = 0;
  for (int x = 0; x < a.width(); ++x) {
    changed += a.pixel(x, 0) != b.pixel(x, 0);
    changed += a.pixel(x, a.height() - 1) != b.pixel(x, b.height() - 1);
  }
  return changed;
}

}  // namespace

class LectureKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
  void cleanup() { form.reset(); }

  void spaceTogglesPauseFromAnyControl_data();
  void spaceTogglesPauseFromAnyControl();
  void f11TogglesFullScreen();
  void focusedBarShowsFrame();
  void runsCountOnFromTheFirstSeed();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void LectureKeysTest::spaceTogglesPauseFromAnyControl_data() {
  QTest::addColumn<QString>("focused");
  QTest::newRow("the pause button") << "button";
  QTest::newRow("the first bar") << "N bar";
  QTest::newRow("the last bar") << "k bar";
  QTest::newRow("no control (the arena)") << "arena";
}

// One press, one toggle: the focused button must not click a second time.
void LectureKeysTest::spaceTogglesPauseFromAnyControl() {
  QFETCH(QString, focused);
  QVERIFY(ShowWithoutTimer(*form));
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QWidget* control = Control(*form, focused);
  if (focused == "arena") {
    form->setFocus();
  } else {
    control->setFocus();
  }
  const int barValue = form->Row(Bar::kDiscCount).Slider()->value();
  QVERIFY(!form->Page().Paused());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                  Qt::Key_Space);
  QVERIFY(form->Page().Paused());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                  Qt::Key_Space);
  QVERIFY(!form->Page().Paused());
  QCOMPARE(form->Row(Bar::kDiscCount).Slider()->value(), barValue);
}

void LectureKeysTest::f11TogglesFullScreen() {
  QVERIFY(ShowWithoutTimer(*form));
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  const QSize normal = form->size();
  const QSize arenaBefore = ArenaBox(*form)->size();
  QTest::keyClick(form.get(), Qt::Key_F11);
  QTRY_VERIFY(form->isFullScreen());
  const QSize screen = form->screen()->geometry().size();
  QTRY_COMPARE(form->size(), screen);
  // The arena is anchored to all four edges: it grows with the window.
  QCOMPARE(ArenaBox(*form)->width() - arenaBefore.width(), screen.width() - normal.width());
  QTest::keyClick(form.get(), Qt::Key_F11);
  QTRY_VERIFY(!form->isFullScreen());
  QTRY_COMPARE(form->size(), normal);
  QCOMPARE(ArenaBox(*form)->size(), arenaBefore);
}

void LectureKeysTest::focusedBarShowsFrame() {
  QVERIFY(ShowWithoutTimer(*form));
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QScrollBar* bar = form->Row(Bar::kSpeed).Slider();
  PauseButton(*form)->setFocus();
  const QImage without = bar->grab().toImage();
  bar->setFocus();
  QTRY_VERIFY(bar->hasFocus());
  const QImage with = bar->grab().toImage();
  // A dotted line: about every other pixel of the top and bottom rows changes.
  QVERIFY2(ChangedEdgePixels(without, with) >= bar->width() / 2,
           qPrintable(QString::number(ChangedEdgePixels(without, with))));
  PauseButton(*form)->setFocus();
  QTRY_VERIFY(!bar->hasFocus());
  QCOMPARE(ChangedEdgePixels(without, bar->grab().toImage()), 0);
}

// The show takes the first seed, each restart the next one; the run equals the headless
// tool's construction from the same seed.
void LectureKeysTest::runsCountOnFromTheFirstSeed() {
  constexpr uint64_t kFirst = 41;
  form->SeedRunsFrom(kFirst);
  QVERIFY(ShowWithoutTimer(*form));
  QCOMPARE(form->RunSeed(), kFirst);
  QVERIFY(form->toolTip().contains(QStringLiteral("41")));
  form->Row(Bar::kGroupSize).Slider()->setValue(form->Row(Bar::kGroupSize).Slider()->value() + 1);
  form->Row(Bar::kGroupSize).Slider()->setValue(form->Row(Bar::kGroupSize).Slider()->value() - 1);
  QCOMPARE(form->RunSeed(), kFirst + 2);
  QVERIFY(form->toolTip().contains(QStringLiteral("--seed 43")));
  SeededRandom random(kFirst + 2);
  SimulationRun twin(form->Row(Bar::kDiscCount).Slider()->value(), form->Page().Run()->radius,
                     form->Page().Run()->intervalLength,
                     form->Row(Bar::kGroupSize).Slider()->value(), form->Page().Run()->speed,
                     random);
  QCOMPARE(form->Page().Run()->model.discs.size(), twin.model.discs.size());
  for (std::size_t i = 0; i < twin.model.discs.size(); ++i) {
    QCOMPARE(form->Page().Run()->model.discs[i].pos.x, twin.model.discs[i].pos.x);
    QCOMPARE(form->Page().Run()->model.discs[i].vel.y, twin.model.discs[i].vel.y);
  }
  // A second show goes on counting instead of going back to the clock.
  form->hide();
  QVERIFY(ShowWithoutTimer(*form));
  QCOMPARE(form->RunSeed(), kFirst + 3);
}

QTEST_MAIN(LectureKeysTest)
#include "lecture_keys_test.moc"
