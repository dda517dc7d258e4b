// Saving a run from the simulation window: the JSON equals the headless tool's for the same
// seed and steps, the charts are PNG at the window's size, and a folder that cannot be
// written gives a message and leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "SimulationWindowFixture.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr uint64_t kSeed = 2024;
constexpr int kSteps = 200;  // 3 s of 15 ms

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList Everything(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The headless tool's JSON for one run of the window's defaults.
QByteArray HeadlessJson(uint64_t seed, const QString& seconds) {
  QProcess tool;
  tool.start(
      QStringLiteral(FREEPATH_BATCH_EXECUTABLE),
      {QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--seconds"), seconds});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return tool.readAllStandardOutput();
}

}  // namespace

class SaveRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpSimulationWindowTests(); }
  void init() { form = NewSimulationWindow(); }
  void cleanup() { form.reset(); }

  void savedRunEqualsHeadlessRun();
  void unwritableTargetLeavesNothing_data();
  void unwritableTargetLeavesNothing();

 private:
  std::unique_ptr<SimulationWindow> form;
};

void SaveRunTest::savedRunEqualsHeadlessRun() {
  form->SeedRunsFrom(kSeed);
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < kSteps; ++i) form->onTick();
  QCOMPARE(form->stepsThisRun, kSteps);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString base = dir.filePath(QStringLiteral("lecture"));
  const QString failure = form->SaveRun(base);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  QCOMPARE(Everything(dir.path()),
           (QStringList{"lecture-chart1.png", "lecture-chart2.png", "lecture.json"}));

  const QByteArray saved = ReadAll(base + ".json");
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(saved, &error);
  QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
  const QJsonObject figures = document.object();
  QCOMPARE(figures["seeds"].toArray(), QJsonArray{static_cast<qint64>(kSeed)});
  QCOMPARE(figures["parameters"].toObject()["steps"].toInt(), kSteps);
  QVERIFY(!figures["collision_histogram"].toArray().isEmpty());
  QVERIFY(!figures["path_length_histogram"].toArray().isEmpty());
  // The whole text, histograms and fits included, as the headless tool writes it.
  const QByteArray headless = HeadlessJson(kSeed, QStringLiteral("3"));
  QVERIFY(!headless.isEmpty());
  QCOMPARE(saved, headless);

  const qreal ratio = form->devicePixelRatioF();
  const QImage chart1(base + "-chart1.png");
  const QImage chart2(base + "-chart2.png");
  QCOMPARE(chart1.size(), form->countChartBox->size() * ratio);
  QCOMPARE(chart2.size(), form->lengthChartBox->size() * ratio);
  QCOMPARE(chart1, form->countChartBox->grab().toImage().convertToFormat(chart1.format()));
}

void SaveRunTest::unwritableTargetLeavesNothing_data() {
  QTest::addColumn<QString>("blocked");  // what stands in the way, inside the folder
  QTest::addColumn<QString>("base");     // relative to the folder
  QTest::newRow("no such folder") << ""
                                  << "missing/run";
  QTest::newRow("the folder is a file") << "file:afile"
                                        << "afile/run";
  QTest::newRow("the JSON's name is a folder") << "dir:run.json"
                                               << "run";
  QTest::newRow("the last chart's name is a folder") << "dir:run-chart2.png"
                                                     << "run";
}

void SaveRunTest::unwritableTargetLeavesNothing() {
  QFETCH(QString, blocked);
  QFETCH(QString, base);
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < 20; ++i) form->onTick();
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  if (blocked.startsWith("file:")) {
    QFile file(dir.filePath(blocked.mid(5)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else if (blocked.startsWith("dir:")) {
    QVERIFY(QDir(dir.path()).mkdir(blocked.mid(4)));
  }
  const QStringList before = Everything(dir.path());
  const QString failure = form->SaveRun(dir.filePath(base));
  QVERIFY(!failure.isEmpty());
  QVERIFY2(failure.contains(QString::fromUtf8("Не удалось сохранить")), qPrintable(failure));
  QCOMPARE(Everything(dir.path()), before);
}

QTEST_MAIN(SaveRunTest)
#include "save_run_test.moc"
