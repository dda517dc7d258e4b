// The charts' tooltips give the figures that the headless tool writes for the same seed and
// steps: measured mean and variance, the law's mean, the corrected prediction, the p-value.
#include <QHelpEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "SimulationWindowFixture.h"
#include "ui/SimulationWindow.h"

namespace {

// Checks the text of the chart tooltips against a second program. A window is given a seed and
// ticked by hand, the headless tool simulates the same time from the same seed in a process of its
// own, and each figure of its JSON must appear in the tooltip. Two further tests send a tooltip
// event to a chart and read the texts before any tick. Agreement depends on seed, step count and
// number format being the same on both sides.
constexpr uint64_t kSeed = 77;
constexpr int kSteps = 400;  // 6 s of 15 ms

// Returns an empty object when the tool fails to start, takes longer than 60 s, exits with a
// non-zero status or prints something other than a JSON object. The caller has to test for that
// before looking up keys.
QJsonObject HeadlessFigures(uint64_t seed, const QString& seconds) {
  QProcess tool;
  tool.start(
      QStringLiteral(FREEPATH_BATCH_EXECUTABLE),
      {QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--seconds"), seconds});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

// Six significant digits with the decimal sign of the default locale, so 0.123456789 becomes
// 0.123457 or 0,123457. The tooltip has to format its figures in the same way, or the search finds
// nothing.
QString Shown(double v) {
  return QLocale().toString(v, 'g', 6);
}

// The figure as a whole word of the tooltip, so that 0.1 is not found inside 0.12.
bool ShowsFigure(const QString& tip, double v) {
  // The number is escaped because a decimal point would otherwise match any character. A figure
  // may follow a space, a bracket or an equals sign, and may be followed by a space, a comma or a
  // closing bracket; another mark beside it in the tooltip would need adding here.
  const QRegularExpression word(QStringLiteral("(^|[\\s(=])") +
                                QRegularExpression::escape(Shown(v)) +
                                QStringLiteral("($|[\\s,)])"));
  return tip.contains(word);
}

}  // namespace

class ChartTooltipsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  // Runs before each test and each table row, with cleanup after it, so that no seed or ticks
  // carry over from one case to the next.
  void init() { form = NewSimulationWindow(); }
  void cleanup() { form.reset(); }

  void figuresEqualTheHeadlessTools_data();
  void figuresEqualTheHeadlessTools();
  void restingOnAChartShowsItsFigures();
  void beforeAnyIntervalTheTooltipSaysSo();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void ChartTooltipsTest::figuresEqualTheHeadlessTools_data() {
  QTest::addColumn<QString>("chart");
  QTest::addColumn<QStringList>("keys");  // paths into the headless JSON, "a.b.c"
  QTest::newRow("collisions per interval") << "count"
                                           << QStringList{"mean_collisions",
                                                          "collision_variance",
                                                          "poisson_mean",
                                                          "predicted_mean",
                                                          "predicted_disc_collisions_per_interval",
                                                          "predicted_wall_bounces_per_interval",
                                                          "disc_collisions_per_interval",
                                                          "wall_bounces_per_interval",
                                                          "fit.window_law.p_value"};
  QTest::newRow("path length") << "length" << QStringList{"mean_group_length",
                                                          "group_length_variance",
                                                          "group_length_law_mean",
                                                          "mean_free_path",
                                                          "mean_free_path_theory",
                                                          "fit.path_length_window_law.p_value"};
}

void ChartTooltipsTest::figuresEqualTheHeadlessTools() {
  QFETCH(QString, chart);
  QFETCH(QStringList, keys);
  // The seed is given before the window is shown and ticked, so that the ticks advance a run
  // comparable with the tool's.
  form->SeedRunsFrom(kSeed);
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < kSteps; ++i) form->Tick();
  const QString tip = chart == "count" ? form->CountChartTooltip() : form->LengthChartTooltip();
  // The 6 seconds are kSteps * 15 ms = 6000 ms. Changing kSteps means changing this text too, or
  // the two programs compare runs of different length.
  const QJsonObject headless = HeadlessFigures(kSeed, QStringLiteral("6"));
  QVERIFY(!headless.isEmpty());
  for (const QString& key : keys) {
    QJsonValue value = headless;
    // Goes down one level for each part of the key: "fit.window_law.p_value" takes fit, then
    // window_law, then p_value. A missing name gives an undefined value, so the check below fails
    // and names the key.
    for (const QString& part : key.split('.')) value = value.toObject()[part];
    QVERIFY2(value.isDouble(), qPrintable(key));
    QVERIFY2(ShowsFigure(tip, value.toDouble()),
             qPrintable(key + " = " + Shown(value.toDouble()) + " not in\n" + tip));
  }
}

void ChartTooltipsTest::restingOnAChartShowsItsFigures() {
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < 200; ++i) form->Tick();
  // The event is made and sent directly, which spares the test from waiting for a resting mouse.
  // It carries the same point twice, in the box's coordinates and in the screen's.
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10),
                  CountChartBox(*form)->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(CountChartBox(*form), &help);
  // Retries while events are processed, since the tooltip need not be up as soon as the event has
  // been handled. The check after it makes sure that the matching texts hold real figures, as two
  // empty ones would match too.
  QTRY_COMPARE(QToolTip::text(), form->CountChartTooltip());
  QVERIFY(QToolTip::text().contains(QString::fromUtf8("Критерий χ²")));
}

// No tick is made after showing, so there is nothing to average yet and each chart must give its
// own sentence in place of figures.
void ChartTooltipsTest::beforeAnyIntervalTheTooltipSaysSo() {
  QVERIFY(ShowWithoutTimer(*form));
  QCOMPARE(form->CountChartTooltip(), QString::fromUtf8("Интервалов пока нет."));
  QCOMPARE(form->LengthChartTooltip(), QString::fromUtf8("Групп столкновений пока нет."));
}

QTEST_MAIN(ChartTooltipsTest)
#include "chart_tooltips_test.moc"
