// Saving a run from the simulation window: the JSON equals the headless tool's for the same
// seed and steps, the charts are PNG at the window's size, and a folder that cannot be
// written gives a message and leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <utility>

#include "SimulationWindowFixture.h"
#include "report/Writers.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr uint64_t kSeed = 2024;
// The run length is written twice: 200 steps of 15 ms make 3000 ms, which is the "3" given to
// HeadlessJson. Change one and the other must follow, or the two JSON texts differ.
constexpr int kSteps = 200;  // 3 s of 15 ms

// A file that cannot be opened reads the same as an empty one. Callers notice because empty bytes
// fail to parse as JSON.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Hidden and system entries are listed too, so a leftover temporary file would show up. Sorting by
// name lets the result be compared with a literal list, where "-" comes before ".".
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
  // A tool that does not start, runs past 60 s or exits with an error gives empty bytes, so the
  // caller must check for empty before comparing.
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return tool.readAllStandardOutput();
}

// Drives the save dialog that Ctrl+S opens, from inside its modal loop: waits for it, then
// either enters the folder and the name and presses Enter, or presses Escape. Any modal window
// still open after the wait is rejected, so that a case never hangs.
class DialogDriver : public QObject {
 public:
  DialogDriver(QString folder, QString name, bool accept)
      : folder_(std::move(folder)), name_(std::move(name)), accept_(accept) {}

  // Must be called before the key press that opens the dialog: that press may not return until the
  // dialog closes, and this timer then fires inside the dialog's own event loop. With this object
  // as the timer's context, a pending poll is dropped if the driver is destroyed.
  void Start() {
    QTimer::singleShot(kPollMs, this, [this] { Poll(); });
  }
  bool Found() const { return found_; }
  QString Title() const { return title_; }

 private:
  static constexpr int kPollMs = 20;
  static constexpr int kMaxPolls = 250;  // 5 s

  void Poll() {
    // The cast gives null both when nothing modal is open and when the modal window is of another
    // kind; either way polling goes on.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      // The counter rises first, so polls 1 to 249 schedule another and the 250th gives up.
      if (++polls_ < kMaxPolls) {
        Start();
      } else if (QWidget* other = QApplication::activeModalWidget()) {
        // Found() stays false on this path, so the test fails on its own check once the modal loop
        // has ended.
        other->close();
      }
      return;
    }
    found_ = true;
    // Copied now, because the dialog may be gone by the time the test asks for its title.
    title_ = dialog->windowTitle();
    // This is the object name of the line edit inside Qt's own file dialog. If it is absent the
    // dialog is cancelled, and an accepting case then fails on the list of written files.
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!accept_ || nameEdit == nullptr) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    // The folder is set before the name is typed, so that a bare name resolves inside it. Clearing
    // matters because typed keys are added to any text already there.
    dialog->setDirectory(folder_);
    nameEdit->clear();
    QTest::keyClicks(nameEdit, name_);
    QTest::keyClick(nameEdit, Qt::Key_Return);
  }

  QString folder_;
  QString name_;
  bool accept_;
  bool found_ = false;
  QString title_;
  int polls_ = 0;
};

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
  void ctrlSSavesThroughTheDialog_data();
  void ctrlSSavesThroughTheDialog();

 private:
  // Made anew by init() before each data row and destroyed by cleanup() after it, even when a
  // check has ended the test early, so no row sees another's run.
  std::unique_ptr<SimulationWindow> form;
};

void SaveRunTest::savedRunEqualsHeadlessRun() {
  form->SeedRunsFrom(kSeed);
  QVERIFY(ShowWithoutTimer(*form));
  // Stepping by hand gives an exact number of steps, which wall-clock timing could not.
  for (int i = 0; i < kSteps; ++i) form->Tick();
  QCOMPARE(form->Page().StepsThisRun(), kSteps);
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
  QCOMPARE(figures["first_seed"].toInteger(), static_cast<qint64>(kSeed));
  QCOMPARE(figures["last_seed"].toInteger(), static_cast<qint64>(kSeed));
  QCOMPARE(figures["parameters"].toObject()["steps"].toInt(), kSteps);
  QVERIFY(!figures["collision_histogram"].toArray().isEmpty());
  QVERIFY(!figures["path_length_histogram"].toArray().isEmpty());
  // The whole text, histograms and fits included, as the headless tool writes it.
  const QByteArray headless = HeadlessJson(kSeed, QStringLiteral("3"));
  QVERIFY(!headless.isEmpty());
  // Compared byte for byte, so formatting and key order count as well as values.
  QCOMPARE(saved, headless);

  const qreal ratio = form->devicePixelRatioF();
  const QImage chart1(base + "-chart1.png");
  const QImage chart2(base + "-chart2.png");
  QCOMPARE(chart1.size(), CountChartBox(*form)->size() * ratio);
  QCOMPARE(chart2.size(), LengthChartBox(*form)->size() * ratio);
  // QImage equality also compares pixel formats, so the grab is converted to the format the PNG
  // was loaded in.
  QCOMPARE(chart1, CountChartBox(*form)->grab().toImage().convertToFormat(chart1.format()));
}

void SaveRunTest::unwritableTargetLeavesNothing_data() {
  // A prefix tells what to create: "file:afile" makes a file named "afile", "dir:run.json" a
  // folder named "run.json", and an empty value nothing.
  QTest::addColumn<QString>("blocked");  // what stands in the way, inside the folder
  QTest::addColumn<QString>("base");     // relative to the folder
  QTest::newRow("no such folder") << ""
                                  << "missing/run";
  QTest::newRow("the folder is a file") << "file:afile"
                                        << "afile/run";
  QTest::newRow("the JSON's name is a folder") << "dir:run.json"
                                               << "run";
  // Here the names of the JSON and the first chart are free, so this row shows that neither stays
  // behind when only the last output is blocked.
  QTest::newRow("the last chart's name is a folder") << "dir:run-chart2.png"
                                                     << "run";
}

void SaveRunTest::unwritableTargetLeavesNothing() {
  QFETCH(QString, blocked);
  QFETCH(QString, base);
  QVERIFY(ShowWithoutTimer(*form));
  for (int i = 0; i < 20; ++i) form->Tick();
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  if (blocked.startsWith("file:")) {
    QFile file(dir.filePath(blocked.mid(5)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else if (blocked.startsWith("dir:")) {
    QVERIFY(QDir(dir.path()).mkdir(blocked.mid(4)));
  }
  // Taken after the obstacle is in place, so the obstacle itself is expected to remain and
  // anything else is a leftover.
  const QStringList before = Everything(dir.path());
  const QString failure = form->SaveRun(dir.filePath(base));
  QVERIFY(!failure.isEmpty());
  QVERIFY2(failure.contains(QString::fromUtf8("Не удалось сохранить")), qPrintable(failure));
  QCOMPARE(Everything(dir.path()), before);
}

void SaveRunTest::ctrlSSavesThroughTheDialog_data() {
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("typed");  // the name entered in the dialog
  QTest::addColumn<QStringList>("written");
  QTest::newRow("a name without its extension")
      << true << "talk" << QStringList{"talk-chart1.png", "talk-chart2.png", "talk.json"};
  // The typed extension must not end up in the chart names: the files are the same three as for
  // "talk".
  QTest::newRow("a name with .json")
      << true << "talk.json" << QStringList{"talk-chart1.png", "talk-chart2.png", "talk.json"};
  QTest::newRow("cancelled") << false << "talk" << QStringList{};
}

// Ctrl+S in the shown window opens the real dialog; what it is given is what is written, whole.
void SaveRunTest::ctrlSSavesThroughTheDialog() {
  QFETCH(bool, accept);
  QFETCH(QString, typed);
  QFETCH(QStringList, written);
  form->SeedRunsFrom(kSeed);
  QVERIFY(ShowWithoutTimer(*form));
  form->activateWindow();
  // The shortcut is delivered through the focus of an active window, so the key press waits for
  // activation.
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  for (int i = 0; i < kSteps; ++i) form->Tick();
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  DialogDriver driver(dir.path(), typed, accept);
  driver.Start();
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  QTRY_VERIFY(driver.Found());
  QCOMPARE(driver.Title(), QString::fromUtf8("Сохранить графики и данные запуска"));
  QCOMPARE(Everything(dir.path()), written);
  if (written.isEmpty()) return;
  const QString base = dir.filePath(QStringLiteral("talk"));
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(ReadAll(base + ".json"), &error);
  QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
  QCOMPARE(document.object()["first_seed"].toInteger(), static_cast<qint64>(kSeed));
  QCOMPARE(document.object()["parameters"].toObject()["steps"].toInt(), kSteps);
  // No step is taken after the save, so the window's current figures are still those that were
  // written.
  QCOMPARE(ReadAll(base + ".json"), QByteArray::fromStdString(WriteJson(*form->RunFigures())));
  const qreal ratio = form->devicePixelRatioF();
  for (const auto& [suffix, box] : {std::pair{"-chart1.png", CountChartBox(*form)},
                                    std::pair{"-chart2.png", LengthChartBox(*form)}}) {
    const QImage chart(base + suffix);
    QVERIFY2(!chart.isNull(), suffix);
    QCOMPARE(chart.size(), box->size() * ratio);
    QCOMPARE(chart, box->grab().toImage().convertToFormat(chart.format()));
  }
}

// The Q_OBJECT class is defined in this source file, so its generated moc code is included below,
// after the definition it needs.
QTEST_MAIN(SaveRunTest)
#include "save_run_test.moc"
