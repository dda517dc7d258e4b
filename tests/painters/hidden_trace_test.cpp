// The running arena with the tracer's path hidden: exactly the picture of the same gas whose
// tracer has no recorded path, while the shown path does change the picture.
#include <QtTest>
#include <utility>
#include <vector>

#include "PaintedImage.h"
#include "model/Random.h"
#include "painters/ArenaPainter.h"

namespace {

constexpr int kSide = 300;  // pixels

QImage Arena(const SimulationRun& run, bool traceShown) {
  PaintedImage image(kSide, kSide, QColor(255, 255, 255), QColor(0, 0, 0));
  PaintArena(image.canvas(), kSide, kSide, &run, false, nullptr, traceShown);
  return image.Done();
}

}  // namespace

class HiddenTraceTest : public QObject {
  Q_OBJECT

 private slots:
  void hiddenPathIsTheGasWithoutARecord() {
    SeededRandom random(11);
    SimulationRun run(40, 0.03, 0.3, 2, 1, random);
    for (int i = 0; i < 200; ++i) run.Advance(15);
    QVERIFY(run.Tracer().trajectory.size() > 3);
    const QImage shown = Arena(run, true);
    const QImage hidden = Arena(run, false);
    QVERIFY(shown != hidden);
    // The same gas with no record: no path and no last line to the tracer.
    std::vector<Vector> record;
    std::swap(record, run.model.discs.front().trajectory);
    const QImage withoutRecord = Arena(run, true);
    std::swap(record, run.model.discs.front().trajectory);
    QCOMPARE(hidden, withoutRecord);
  }
};

QTEST_MAIN(HiddenTraceTest)
#include "hidden_trace_test.moc"
