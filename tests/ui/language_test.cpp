// The windows in both languages: English captions read from the real widgets under --lang en,
// Russian left as it was, every text inside its box, and the program's answer to a bad --lang.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AppWindows.h"
#include "painters/Fonts.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/PictureBox.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// The caption of a window (empty name) or the text of its child of that object name.
QString TextOf(QWidget* window, const QString& name) {
  if (name.isEmpty()) return window->windowTitle();
  if (auto* label = window->findChild<QLabel*>(name)) return label->text();
  if (auto* button = window->findChild<QPushButton*>(name)) return button->text();
  return QStringLiteral("<no widget %1>").arg(name);
}

QString TextOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  return control->objectName();
}

// Every label and button of a window, in the order the window created them, also those inside
// a group of controls such as a bar's row (but not the parts of a nested window).
QList<QWidget*> TextControls(QWidget* window) {
  QList<QWidget*> controls;
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QPushButton*>(widget)) {
      controls << widget;
    } else {
      controls << TextControls(widget);
    }
  }
  return controls;
}

// The control's rectangle in its window's client area, wherever it sits in the window's tree.
QRect InWindow(QWidget* window, QWidget* control) {
  return {control->mapTo(window, QPoint(0, 0)), control->size()};
}

// Pixels that two controls' boxes share.
int SharedArea(const QRect& a, const QRect& b) {
  const QRect shared = a.intersected(b);
  return shared.isEmpty() ? 0 : shared.width() * shared.height();
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// Where a text does not fit: empty when it does. A label's text, laid out with its own font and
// alignment, must lie inside the label; a button's text, with the style's margins, inside the
// button; and either inside its window's client area.
QString Misfit(QWidget* window, QWidget* control) {
  const QString where =
      QStringLiteral("%1 in %2")
          .arg(control->objectName().isEmpty() ? control->metaObject()->className()
                                               : control->objectName(),
               window->objectName());
  if (!window->rect().contains(InWindow(window, control))) {
    return where + QStringLiteral(" leaves the window");
  }
  // A group of controls cuts what lies outside it as a window does.
  if (!control->parentWidget()->rect().contains(control->geometry())) {
    return where + QStringLiteral(" leaves its ") + control->parentWidget()->objectName();
  }
  QSize needed;
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // Measured as the labels lay themselves out: each line's advance, one line spacing a line.
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(line)));
    }
    needed.setHeight(metrics.height() + (int(lines.size()) - 1) * metrics.lineSpacing());
    if (needed.width() > label->contentsRect().width() ||
        needed.height() > label->contentsRect().height()) {
      return QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
          .arg(where, label->text())
          .arg(needed.width())
          .arg(needed.height())
          .arg(label->contentsRect().width())
          .arg(label->contentsRect().height());
    }
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    needed = button->sizeHint();
    if (needed.width() > button->width() || needed.height() > button->height()) {
      return QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
          .arg(where, button->text())
          .arg(needed.width())
          .arg(needed.height())
          .arg(button->width())
          .arg(button->height());
    }
  }
  return {};
}

// The lowest row of a page holding dark (text) pixels; -1 on a blank page.
int LastInkedRow(const QImage& page) {
  constexpr int kInk = 128;  // grey level below which a pixel is text
  for (int y = page.height() - 1; y >= 0; --y) {
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) < kInk) return y;
    }
  }
  return -1;
}

// Rows that the last page's closing section takes above its last line of text, and how far the
// two languages' last lines may lie apart.
constexpr int kSectionRows = 120;
constexpr int kSectionSlack = 40;

}  // namespace

Q_DECLARE_METATYPE(Window)

class LanguageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTranslator> translator;
  std::unique_ptr<FreepathApp> app;

  // The windows built in that language, as main() builds them after --lang.
  void Build(const QString& language) {
    translator = std::make_unique<QTranslator>();
    QVERIFY(InstallLanguage(*translator, language.toStdString()));
    app = std::make_unique<FreepathApp>();
  }

 private slots:
  void initTestCase() { RegisterAppFonts(); }
  void cleanup() {
    app.reset();
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator.reset();
  }

  void englishCaptions_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");  // empty: the window's caption
    QTest::addColumn<QString>("english");
    QTest::newRow("menu caption") << Window::MainMenu << ""
                                  << "Program";
    QTest::newRow("menu start") << Window::MainMenu << "startButton"
                                << "Start!";
    QTest::newRow("menu theory") << Window::MainMenu << "theoryButton"
                                 << "Theory";
    QTest::newRow("menu about") << Window::MainMenu << "aboutButton"
                                << "About the authors";
    QTest::newRow("menu exit") << Window::MainMenu << "exitButton"
                               << "Exit";
    QTest::newRow("about caption") << Window::About << ""
                                   << "About";
    QTest::newRow("about start") << Window::About << "startButton"
                                 << "Start!";
    QTest::newRow("about exit") << Window::About << "exitButton"
                                << "Exit";
    QTest::newRow("theory caption") << Window::Theory << ""
                                    << "Theory";
    QTest::newRow("theory page 3") << Window::Theory << "page3Button"
                                   << "Page 3";
    QTest::newRow("simulation caption") << Window::Simulation << ""
                                        << "Simulation";
  }
  void englishCaptions() {
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(QString, english);
    Build(QStringLiteral("en"));
    QCOMPARE(TextOf(WindowOf(*app, window), name), english);
  }

  void englishHasNoRussianLeft_data() {
    QTest::addColumn<Window>("window");
    QTest::newRow("main menu") << Window::MainMenu;
    QTest::newRow("about") << Window::About;
    QTest::newRow("simulation") << Window::Simulation;
    QTest::newRow("theory") << Window::Theory;
  }
  void englishHasNoRussianLeft() {
    QFETCH(Window, window);
    Build(QStringLiteral("en"));
    QWidget* w = WindowOf(*app, window);
    // The configured names of the institution and the persons are the department's own and
    // are not translated; the texts of the program are.
    QStringList texts{w->windowTitle()};
    for (QPushButton* button : w->findChildren<QPushButton*>()) texts << button->text();
    for (QLabel* label : w->findChildren<QLabel*>()) {
      if (label->objectName().endsWith(QLatin1String("AuthorName"))) continue;
      QStringList lines = label->text().split(QLatin1Char('\n'));
      if (label->objectName() == QLatin1String("heading")) lines.removeFirst();
      if (label->objectName() == QLatin1String("supervisorName")) lines.removeLast();
      texts << lines;
    }
    for (const QString& text : texts) {
      QVERIFY2(!text.contains(kCyrillic), qPrintable(QStringLiteral("untranslated: ") + text));
    }
  }

  void endOfRunMessageIsTranslated() {
    Build(QStringLiteral("en"));
    QCOMPARE(SimulationWindow::Translated("Симуляция завершена"),
             QStringLiteral("The simulation has ended"));
    QCOMPARE(SimulationWindow::Translated("Сообщение"), QStringLiteral("Message"));
  }

  void theoryPagesAreTypesetInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::newRow("ru") << "ru"
                        << ":/content/theory/";
    QTest::newRow("en") << "en"
                        << ":/content/theory/en/";
  }
  void theoryPagesAreTypesetInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, folder);
    Build(language);
    const PictureBox* pages[] = {app->theory->page1Picture, app->theory->page2Picture,
                                 app->theory->page3Picture, app->theory->page4Picture};
    for (int i = 0; i < 4; ++i) {
      const QImage expected(folder + QStringLiteral("page%1.jpg").arg(i + 1));
      QVERIFY(!expected.isNull());
      QCOMPARE(pages[i]->Picture(), expected.convertToFormat(pages[i]->Picture().format()));
    }
  }

  // Each English page is the Russian page's size at 1x and 2x, and the last page carries the
  // section on the window's mean in both: its text reaches as far down the page, and there the
  // two pages differ (another language, not a copy).
  void englishPagesMatchTheRussianOnes() {
    for (int page = 1; page <= 4; ++page) {
      for (const QString& twin : {QString(), QStringLiteral("@2x")}) {
        const QString name = QStringLiteral("page%1%2.jpg").arg(page).arg(twin);
        const QImage russian(QStringLiteral(":/content/theory/") + name);
        const QImage english(QStringLiteral(":/content/theory/en/") + name);
        QVERIFY2(!russian.isNull() && !english.isNull(), qPrintable(name));
        QCOMPARE(english.size(), russian.size());
      }
    }
    const QImage russian(QStringLiteral(":/content/theory/page4.jpg"));
    const QImage english(QStringLiteral(":/content/theory/en/page4.jpg"));
    const int russianEnd = LastInkedRow(russian);
    const int englishEnd = LastInkedRow(english);
    QVERIFY2(std::abs(englishEnd - russianEnd) <= kSectionSlack,
             qPrintable(QStringLiteral("the text ends at row %1 in English, %2 in Russian")
                            .arg(englishEnd)
                            .arg(russianEnd)));
    const QRect section(0, russianEnd - kSectionRows, russian.width(), kSectionRows);
    QVERIFY(russian.copy(section) != english.copy(section));
    Build(QStringLiteral("en"));
    QVERIFY(!app->theory->page4Picture->SharpPicture().isNull());
  }

  // The save dialog is Qt's own: with Qt's translation its buttons speak the window's language,
  // not Qt's English.
  void saveDialogSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("cyrillic");
    QTest::newRow("ru") << "ru" << true;
    QTest::newRow("en") << "en" << false;
  }
  void saveDialogSpeaksTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, cyrillic);
    QTranslator qtTexts;
    QVERIFY(InstallQtTexts(qtTexts, language.toStdString()));
    QString saveText;
    {
      QFileDialog dialog;
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      const auto* buttons = dialog.findChild<QDialogButtonBox*>();
      QVERIFY(buttons != nullptr && !buttons->buttons().isEmpty());
      saveText = buttons->buttons().constFirst()->text();
    }
    QCoreApplication::removeTranslator(&qtTexts);
    const bool hasCyrillic = saveText.contains(QRegularExpression(QStringLiteral("[А-Яа-я]")));
    QVERIFY2(hasCyrillic == cyrillic, qPrintable(saveText));
  }

  void russianStaysAsItWas() {
    Build(QStringLiteral("ru"));
    QCOMPARE(app->mainMenu->windowTitle(), QStringLiteral("Программа"));
    QCOMPARE(app->mainMenu->startButton->text(), QStringLiteral("Запуск!"));
    QCOMPARE(app->theory->page1Button->text(), QStringLiteral("Страница 1"));
    QCOMPARE(app->simulation->windowTitle(), QStringLiteral("Симуляция"));
  }

  void textsFitTheirBoxes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<Window>("window");
    for (const char* language : {"ru", "en"}) {
      const QString l = QString::fromLatin1(language);
      QTest::newRow(qPrintable(l + " main menu")) << l << Window::MainMenu;
      QTest::newRow(qPrintable(l + " about")) << l << Window::About;
      QTest::newRow(qPrintable(l + " simulation")) << l << Window::Simulation;
      QTest::newRow(qPrintable(l + " theory")) << l << Window::Theory;
    }
  }
  void textsFitTheirBoxes() {
    QFETCH(QString, language);
    QFETCH(Window, window);
    Build(language);
    QWidget* w = WindowOf(*app, window);
    // Shown, so that the simulation's value labels hold their real texts.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QList<QWidget*> controls = TextControls(w);
    QVERIFY(!controls.isEmpty());
    for (QWidget* control : controls) {
      const QString misfit = Misfit(w, control);
      QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    }
    w->hide();
  }

  // The designed layout lets a few boxes touch (a bar's end label and the chart's axis title);
  // English may not make any two texts share more than they do in Russian.
  void englishOverlapsNoMoreThanRussian_data() { englishHasNoRussianLeft_data(); }
  void englishOverlapsNoMoreThanRussian() {
    QFETCH(Window, window);
    QList<QList<QRect>> boxes;
    QStringList texts;
    for (const char* language : {"ru", "en"}) {
      Build(QString::fromLatin1(language));
      QWidget* w = WindowOf(*app, window);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      QList<QRect> geometry;
      texts.clear();
      for (QWidget* control : TextControls(w)) {
        geometry << InWindow(w, control);
        texts << TextOf(control);
      }
      boxes << geometry;
      cleanup();
    }
    QCOMPARE(boxes[1].size(), boxes[0].size());
    for (int i = 0; i < boxes[1].size(); ++i) {
      for (int j = i + 1; j < boxes[1].size(); ++j) {
        const int english = SharedArea(boxes[1][i], boxes[1][j]);
        const int russian = SharedArea(boxes[0][i], boxes[0][j]);
        QVERIFY2(english <= russian,
                 qPrintable(QStringLiteral("\"%1\" and \"%2\" share %3 pixels, %4 in Russian")
                                .arg(texts[i], texts[j])
                                .arg(english)
                                .arg(russian)));
      }
    }
  }

  void unknownLanguageIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("unknown code") << QStringList{"--lang", "xx"} << 2 << "unknown language \"xx\"";
    QTest::newRow("unknown code, joined") << QStringList{"--lang=de"} << 2 << "unknown language";
    QTest::newRow("no value") << QStringList{"--lang"} << 2 << "--lang needs a value";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "unknown argument";
  }
  void unknownLanguageIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, stderrHas);
    QProcess program;
    program.start(QStringLiteral(FREEPATH_EXECUTABLE), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("--help")), qPrintable(err));
  }

  void versionIsTheProjects() {
    QProcess program;
    program.start(QStringLiteral(FREEPATH_EXECUTABLE), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
             QStringLiteral("freepath " FREEPATH_PROJECT_VERSION "\n"));
    Build(QStringLiteral("en"));
    QCOMPARE(app->about->versionLabel->text(), QStringLiteral("Version " FREEPATH_PROJECT_VERSION));
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
