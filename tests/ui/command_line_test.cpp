// The program's command line: the parsed table of arguments, and the program itself answering
// --help, --version and a bad option (message, status 2, no window).
#include <QProcess>
#include <QtTest>
#include <optional>
#include <string>
#include <vector>

#include "ui/CommandLine.h"

// Tests the command line at two levels. ParseCommandLine is called directly with a table of
// argument lists, and the built program is started as a child process to see its exit status and
// what it writes to each stream. The second level covers only arguments that make the program
// answer and end, since a normal start would run until the time limit. The declaration below lets
// the Action enum travel through Qt Test's data table, which stores its values as variants.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Long enough for a start on a loaded machine; a program that opened its window would run
// its event loop and be killed at the end of it.
constexpr int kProgramTimeoutMs = 20000;

// The starting values describe a program that did not end by itself, and RunProgram returns them
// unchanged in that case.
struct Finished {
  int status = -1;
  QString out;
  QString err;
  bool exited = false;
};

// Starts the program and waits for it to end, then collects its status and both streams. A program
// that cannot be started also comes back with exited false, so the caller should look at that
// before the status.
Finished RunProgram(const QStringList& arguments) {
  QProcess program;
  program.start(QStringLiteral(FREEPATH_PROGRAM), arguments);
  Finished f;
  if (!program.waitForFinished(kProgramTimeoutMs)) {
    // The second wait lets the killed process really end before the QProcess object is destroyed
    // at the return.
    program.kill();
    program.waitForFinished();
    return f;
  }
  // False after a crash, which also ends the process but leaves no meaningful exit code.
  f.exited = program.exitStatus() == QProcess::NormalExit;
  f.status = program.exitCode();
  f.out = QString::fromUtf8(program.readAllStandardOutput());
  f.err = QString::fromUtf8(program.readAllStandardError());
  return f;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
  void programAnswers_data();
  void programAnswers();
};

void CommandLineTest::parse_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<CommandLine::Action>("action");
  QTest::addColumn<qulonglong>("seed");  // with Run; 0 and hasSeed false: the clock
  QTest::addColumn<bool>("hasSeed");
  using A = CommandLine::Action;
  QTest::newRow("nothing") << QStringList{} << A::Run << 0ULL << false;
  QTest::newRow("--seed N") << QStringList{"--seed", "7"} << A::Run << 7ULL << true;
  QTest::newRow("--seed=N") << QStringList{"--seed=12"} << A::Run << 12ULL << true;
  // This is 2^64 - 1, the largest value the seed's type can hold. The row with one more must be
  // refused, not wrapped round to 0.
  QTest::newRow("largest seed") << QStringList{"--seed", "18446744073709551615"} << A::Run
                                << 18446744073709551615ULL << true;
  QTest::newRow("the last seed counts")
      << QStringList{"--seed=1", "--seed=2"} << A::Run << 2ULL << true;
  QTest::newRow("--help") << QStringList{"--help"} << A::Help << 0ULL << false;
  // Asking for help does not discard a seed read before it, so both are expected in the result.
  QTest::newRow("--help after a seed")
      << QStringList{"--seed=3", "--help"} << A::Help << 3ULL << true;
  QTest::newRow("--version") << QStringList{"--version"} << A::Version << 0ULL << false;
  // For this row and the others that expect Error, parse() returns before it looks at the seed
  // columns, so their values there are only fillers.
  QTest::newRow("--seed without a number") << QStringList{"--seed"} << A::Error << 0ULL << false;
  QTest::newRow("negative seed") << QStringList{"--seed", "-1"} << A::Error << 0ULL << false;
  QTest::newRow("seed with a sign") << QStringList{"--seed=+5"} << A::Error << 0ULL << false;
  QTest::newRow("seed beyond 64 bits")
      << QStringList{"--seed", "18446744073709551616"} << A::Error << 0ULL << false;
  QTest::newRow("hexadecimal seed") << QStringList{"--seed=0x10"} << A::Error << 0ULL << false;
  QTest::newRow("empty seed") << QStringList{"--seed="} << A::Error << 0ULL << false;
}

void CommandLineTest::parse() {
  QFETCH(QStringList, arguments);
  QFETCH(CommandLine::Action, action);
  QFETCH(qulonglong, seed);
  QFETCH(bool, hasSeed);
  // The first element stands for the program's name, as in main's argv, and the arguments proper
  // follow it.
  std::vector<std::string> argv{"freepath"};
  for (const QString& a : arguments) argv.push_back(a.toStdString());
  const CommandLine line = ParseCommandLine(argv);
  QCOMPARE(line.action, action);
  if (action == CommandLine::Action::Error) {
    // All the error rows concern the seed, so the message must name that option. A row with
    // another kind of error would need a different check.
    QVERIFY(line.error.find("--seed") != std::string::npos);
    return;
  }
  QVERIFY(line.error.empty());
  // Presence is compared before the value, because reading an empty optional is undefined. It also
  // keeps "no seed given" apart from a given seed of 0.
  QCOMPARE(line.firstSeed.has_value(), hasSeed);
  if (hasSeed) QCOMPARE(*line.firstSeed, static_cast<uint64_t>(seed));
}

void CommandLineTest::programAnswers_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("inOut");  // a text that stdout must hold
  QTest::addColumn<QString>("inErr");  // a text that stderr must hold
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "--seed N"
                          << "";
  // Only the start of the version is matched, so later numbers after "1." need no change here.
  QTest::newRow("--version") << QStringList{"--version"} << 0 << "freepath 1."
                             << "";
  QTest::newRow("bad option") << QStringList{"--bogus"} << 2 << ""
                              << "unknown argument \"--bogus\"";
  QTest::newRow("a stray word") << QStringList{"seed"} << 2 << ""
                                << "unknown argument \"seed\"";
  QTest::newRow("bad seed") << QStringList{"--seed", "x"} << 2 << ""
                            << "seed \"x\" for --seed";
}

void CommandLineTest::programAnswers() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, inOut);
  QFETCH(QString, inErr);
  const Finished f = RunProgram(arguments);
  // Checked first, so that a program that hung is reported as such and not as a wrong status of
  // -1.
  QVERIFY2(f.exited, "the program did not end by itself");
  QCOMPARE(f.status, status);
  QVERIFY2(f.out.contains(inOut), qPrintable(f.out));
  QVERIFY2(f.err.contains(inErr), qPrintable(f.err));
  // A refused command line must keep standard output empty and explain itself on the error stream,
  // so that a script reading the output does not take a message for a result.
  if (status != 0) QVERIFY2(f.out.isEmpty(), qPrintable(f.out));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
