// The window's arena, which each tick extends from a kept layer of the path, against one whole
// paint of the same state: equal pixel for pixel after many ticks, through pauses, restarts,
// the projector's profile and the path hidden and shown again.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cstddef>

#include "SimulationWindowControls.h"
#include "SimulationWindowFixture.h"
#include "painters/ArenaPainter.h"
#include "run/RunDefaults.h"

namespace {

// A long record at once: the run advanced outside the window, as a long show leaves it.
void AdvanceOutside(SimulationWindow& form, int steps) {
  for (int i = 0; i < steps; ++i) form.Page().Run()->Advance(kStepMs);
}

// One paint of the arena on a transparent picture of the box's size, as the box gives it.
template <typename PaintFn>
QImage Painted(const PaintBox& box, PaintFn paint) {
  QImage picture(box.PixelWidth(), box.PixelHeight(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    Canvas canvas(painter);
    canvas.SetFont(box.font());
    canvas.SetBrushColor(box.Background());
    canvas.SetFontColor(box.palette().color(QPalette::WindowText));
    paint(canvas);
  }
  return picture;
}

// How many pixels of two pictures of one size differ; -1 when the sizes do.
int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

}  // namespace

class ArenaLayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void keptArenaEqualsTheWholePaint();
};

void ArenaLayerTest::keptArenaEqualsTheWholePaint() {
  const auto form = NewSimulationWindow();
  QVERIFY(ShowWithoutTimer(*form, 21));
  form->Row(Bar::kDiscCount).Slider()->setValue(150);  // a restart, with seed 21
  AdvanceOutside(*form, 20000);
  SimulationPage& page = form->Page();
  PaintBox& arena = *ArenaBox(*form);
  const int64_t paintsBefore = arena.paintCount;
  std::size_t longestPath = 0;  // points of the longest path compared
  for (int tick = 1; tick <= 1500; ++tick) {
    form->Tick();
    if (tick == 400 || tick == 430) QTest::mouseClick(PauseButton(*form), Qt::LeftButton);
    if (tick == 600) {  // a restart
      form->Row(Bar::kGroupSize).Slider()->setValue(3);
      AdvanceOutside(*form, 5000);
    }
    if (tick == 800) page.ToggleProjector();
    if (tick == 950 || tick == 1000) page.ToggleTrace();  // the path hidden, then shown again
    if (tick == 1200) form->Row(Bar::kDiscCount).Slider()->setValue(40);  // fewer discs
    if (tick % 50 != 0 && tick != 1) continue;
    longestPath = std::max(longestPath, page.Run()->Tracer().trajectory.size());
    // The window's own handler, which paints from its kept layer, against one whole paint in
    // the profile and with the path the page says.
    const QImage kept = Painted(arena, arena.CurrentHandler());
    const PainterProfile& profile = page.Projector() ? kProjectorProfile : kDesignedProfile;
    const TracerPath path = page.TraceShown() ? TracerPath::kShown : TracerPath::kHidden;
    const QImage whole = Painted(arena, [&](Canvas& c) {
      PaintArena(c, arena.PixelWidth(), arena.PixelHeight(), page.Run(), page.Paused(),
                 page.Lines(), profile, path);
    });
    const int differing = Differing(kept, whole);
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("tick %1: %2 pixels differ").arg(tick).arg(differing)));
  }
  // Every tick painted the box itself, through the layer.
  QVERIFY(arena.paintCount - paintsBefore >= 1500);
  QVERIFY2(longestPath > 1000, qPrintable(QString::number(longestPath)));
}

QTEST_MAIN(ArenaLayerTest)
#include "arena_layer_test.moc"
