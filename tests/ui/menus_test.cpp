// Start-up and navigation: which windows open from which buttons, modality, focus, Enter, the end
// of the program and the theory window's page.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppWindows.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// Steps that act inside a modal loop are polled for until their window is the active modal one.
constexpr int kPollMs = 10;
constexpr int kMaxPolls = 500;
// Ends a Run() that the scripted clicks failed to end, so a broken build fails instead of hanging.
constexpr int kHungRunMs = 20000;
constexpr int kHungExitCode = 77;

// Records the show and hide events of the page pictures, in the order they happen.
class ShowHideLog : public QObject {
 public:
  explicit ShowHideLog(QStringList* log) : log_(log) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) *log_ << "show " + watched->objectName();
    if (event->type() == QEvent::Hide) *log_ << "hide " + watched->objectName();
    return false;
  }

 private:
  QStringList* log_;
};

}  // namespace

Q_DECLARE_METATYPE(Window)

class MenusTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FreepathApp> app;
  // Failures seen inside callbacks that run in nested modal loops, where QVERIFY cannot return.
  QStringList failures;

  void Check(bool ok, const QString& what) {
    if (!ok) failures << what;
  }

  // Hides every modal window from the top down so that a failed script unwinds its loops; also
  // `awaited`, whose loop runs even when a fault left it without modality.
  void Unwind(QWidget* awaited = nullptr) {
    while (QWidget* modal = QApplication::activeModalWidget()) modal->hide();
    if (awaited != nullptr) awaited->hide();
  }

  // Runs `step` once `window` is the active modal window and visible.
  void When(QWidget* window, std::function<void()> step, int pollsLeft = kMaxPolls) {
    QTimer::singleShot(kPollMs, this, [this, window, step, pollsLeft] {
      if (QApplication::activeModalWidget() == window && window->isVisible()) {
        step();
      } else if (pollsLeft == 0) {
        failures
            << QStringLiteral("%1 never became the active modal window").arg(window->windowTitle());
        Unwind(window);
      } else {
        When(window, step, pollsLeft - 1);
      }
    });
  }

  // Clicks through the window system, where a window under a modal one drops the input.
  static void ClickThroughWindow(QWidget* control) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, control->rect().center()));
  }

  // Checks that `window` is the active modal one and that a click on `under` reaches nothing.
  void CheckModalOver(QWidget* window, QPushButton* under) {
    Check(QApplication::activeModalWidget() == window,
          window->windowTitle() + QStringLiteral(" is not the active modal window"));
    Check(window->isVisible(), window->windowTitle() + QStringLiteral(" is not visible"));
    QSignalSpy clicks(under, &QPushButton::clicked);
    ClickThroughWindow(under);
    Check(clicks.isEmpty(),
          under->window()->windowTitle() + QStringLiteral(" took a click under the modal window"));
  }

  int RunUntilQuit(const std::function<void()>& script) {
    QTimer hung;
    hung.setSingleShot(true);
    connect(&hung, &QTimer::timeout, this, [] { QCoreApplication::exit(kHungExitCode); });
    hung.start(kHungRunMs);
    QTimer::singleShot(0, this, script);
    const int code = app->Run();
    hung.stop();
    return code;
  }

 private slots:
  void init() {
    failures.clear();
    app = std::make_unique<FreepathApp>();
  }

  void cleanup() {
    Unwind();
    app.reset();
  }

  void onlyTheMainMenuIsShownWithFocusOnStart() {
    app->Show();
    QVERIFY(QTest::qWaitForWindowActive(app->mainMenu.get()));
    QVERIFY(app->mainMenu->isVisible());
    QVERIFY(!app->about->isVisible());
    QVERIFY(!app->simulation->isVisible());
    QVERIFY(!app->theory->isVisible());
    QCOMPARE(QApplication::focusWidget(), app->mainMenu->startButton);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void everyWindowCarriesTheIcon() {
    for (QWidget* w :
         {static_cast<QWidget*>(app->mainMenu.get()), static_cast<QWidget*>(app->about.get()),
          static_cast<QWidget*>(app->simulation.get()), static_cast<QWidget*>(app->theory.get())}) {
      const QList<QSize> sizes = w->windowIcon().availableSizes();
      QVERIFY2(sizes.contains(QSize(32, 32)), qPrintable(w->windowTitle()));
      QVERIFY2(sizes.contains(QSize(256, 256)), qPrintable(w->windowTitle()));
    }
  }

  void buttonOpensItsWindowModally_data() {
    QTest::addColumn<bool>("fromAbout");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Window>("opens");
    QTest::newRow("menu Запуск!") << false << "startButton" << Window::Simulation;
    QTest::newRow("menu Теория") << false << "theoryButton" << Window::Theory;
    QTest::newRow("menu Об авторах") << false << "aboutButton" << Window::About;
    QTest::newRow("about Запуск!") << true << "startButton" << Window::Simulation;
  }

  void buttonOpensItsWindowModally() {
    QFETCH(bool, fromAbout);
    QFETCH(QString, button);
    QFETCH(Window, opens);
    app->Show();
    QVERIFY(QTest::qWaitForWindowExposed(app->mainMenu.get()));
    QWidget* target = WindowOf(*app, opens);
    QPushButton* press = (fromAbout ? static_cast<QWidget*>(app->about.get())
                                    : static_cast<QWidget*>(app->mainMenu.get()))
                             ->findChild<QPushButton*>(button);
    QVERIFY(press != nullptr);

    bool reached = false;
    auto inTarget = [&] {
      reached = true;
      CheckModalOver(target, app->mainMenu->exitButton);
      if (fromAbout) CheckModalOver(target, app->about->exitButton);
      target->close();
    };
    if (fromAbout) {
      When(app->about.get(), [&] {
        When(target, inTarget);
        press->click();
        // Back in the about window: it is the modal one again, the menu still takes no input.
        CheckModalOver(app->about.get(), app->mainMenu->exitButton);
        app->about->close();
      });
      app->mainMenu->aboutButton->click();
    } else {
      When(target, inTarget);
      press->click();
    }

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QVERIFY(reached);
    QVERIFY(!target->isVisible());
    QVERIFY(!app->about->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(app->mainMenu->isVisible());

    // Once the modal windows are closed, the same click through the window system reaches the
    // menu again, so the clicks dropped above were dropped by the modality alone.
    When(app->theory.get(), [&] { app->theory->close(); });
    QSignalSpy menuClicks(app->mainMenu->theoryButton, &QPushButton::clicked);
    ClickThroughWindow(app->mainMenu->theoryButton);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(menuClicks.count(), 1);
  }

  void simulationFromAboutReturnsToAbout() {
    app->Show();
    QVERIFY(QTest::qWaitForWindowExposed(app->mainMenu.get()));
    QStringList trail;
    When(app->about.get(), [&] {
      When(app->simulation.get(), [&] {
        trail << QStringLiteral("sim");
        Check(app->about->isVisible(), QStringLiteral("about window hidden under simulation"));
        app->simulation->close();
      });
      app->about->startButton->click();
      trail << QStringLiteral("about");
      Check(app->about->isVisible(), QStringLiteral("about window closed with the simulation"));
      Check(QApplication::activeModalWidget() == app->about.get(),
            QStringLiteral("about window is not the modal one after the simulation"));
      app->about->exitButton->click();
    });
    app->mainMenu->aboutButton->click();
    trail << QStringLiteral("menu");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(trail, QStringList({"sim", "about", "menu"}));
    QVERIFY(!app->about->isVisible());
    QVERIFY(app->mainMenu->isVisible());
  }

  void focusIsOnTheFirstButtonWhenAWindowOpens_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("first");
    QTest::newRow("about") << Window::About << "startButton";
    QTest::newRow("theory") << Window::Theory << "page1Button";
  }

  void focusIsOnTheFirstButtonWhenAWindowOpens() {
    QFETCH(Window, window);
    QFETCH(QString, first);
    app->Show();
    QWidget* w = WindowOf(*app, window);
    // The second opening starts on the first button too, whichever had the focus at closing.
    for (int opening = 0; opening < 2; ++opening) {
      QWidget* focused = nullptr;
      When(w, [&] {
        focused = w->focusWidget();
        w->findChildren<QPushButton*>().last()->setFocus();
        w->close();
      });
      static_cast<FixedWindow*>(w)->ShowModal();
      QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
      QVERIFY(focused != nullptr);
      QCOMPARE(focused->objectName(), first);
    }
  }

  void enterPressesTheFocusedDefaultButton_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closesWindow");
    QTest::addColumn<Window>("opens");
    QTest::newRow("menu Запуск!") << Window::MainMenu << "startButton" << false
                                  << Window::Simulation;
    QTest::newRow("menu Теория") << Window::MainMenu << "theoryButton" << false << Window::Theory;
    QTest::newRow("menu Об авторах") << Window::MainMenu << "aboutButton" << false << Window::About;
    QTest::newRow("menu Выход") << Window::MainMenu << "exitButton" << true << Window::MainMenu;
    QTest::newRow("about Запуск!") << Window::About << "startButton" << false << Window::Simulation;
  }

  void enterPressesTheFocusedDefaultButton() {
    QFETCH(Window, window);
    QFETCH(QString, button);
    QFETCH(bool, closesWindow);
    QFETCH(Window, opens);
    QWidget* w = WindowOf(*app, window);
    auto* press = w->findChild<QPushButton*>(button);
    QVERIFY(press != nullptr);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    press->setFocus();
    QCOMPARE(QApplication::focusWidget(), press);
    QSignalSpy clicks(press, &QPushButton::clicked);
    QWidget* opened = WindowOf(*app, opens);
    bool reached = false;
    if (opened != w) {
      When(opened, [&] {
        reached = true;
        opened->close();
      });
    }
    // Through the window system, as a key press of the user reaches the focused control.
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(w->isVisible(), !closesWindow);
    if (opened != w) QVERIFY(reached);
  }

  void exitEndsTheProgram_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<bool>("afterOthers");
    QTest::newRow("Выход") << false << false;
    QTest::newRow("close box") << true << false;
    QTest::newRow("Выход after the other windows") << false << true;
    QTest::newRow("close box after the other windows") << true << true;
  }

  void exitEndsTheProgram() {
    QFETCH(bool, byCloseBox);
    QFETCH(bool, afterOthers);
    QSignalSpy quitting(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    const int code = RunUntilQuit([&] {
      if (afterOthers) {
        When(app->theory.get(), [&] { app->theory->close(); });
        app->mainMenu->theoryButton->click();
        When(app->about.get(), [&] {
          When(app->simulation.get(), [&] { app->simulation->close(); });
          app->about->startButton->click();
          app->about->exitButton->click();
        });
        app->mainMenu->aboutButton->click();
        When(app->simulation.get(), [&] { app->simulation->close(); });
        app->mainMenu->startButton->click();
      }
      if (byCloseBox) {
        // What the title bar's close button does: a close request from the window system.
        app->mainMenu->windowHandle()->close();
      } else {
        app->mainMenu->exitButton->click();
      }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(code, 0);
    QCOMPARE(quitting.count(), 1);
    QVERIFY(!app->mainMenu->isVisible());
  }

  void theoryPageSurvivesCloseAndReopen() {
    app->Show();
    int pageAtReopen = 0;
    When(app->theory.get(), [&] {
      app->theory->page3Button->click();
      app->theory->close();
    });
    app->mainMenu->theoryButton->click();
    When(app->theory.get(), [&] {
      pageAtReopen = app->theory->VisiblePage();
      app->theory->close();
    });
    app->mainMenu->theoryButton->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    QCOMPARE(pageAtReopen, 3);
  }

  void pageButtonShowsExactlyItsPage_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("events");
    // The four pictures are set in the order page1Picture to page4Picture, so the new page appears
    // before the old one goes when it lies above it in that order, and after it when it lies below.
    QTest::newRow("start, page 1 again") << 1 << 1 << QStringList{};
    QTest::newRow("1 to 2") << 1 << 2 << QStringList{"hide page1Picture", "show page2Picture"};
    QTest::newRow("3 to 1") << 3 << 1 << QStringList{"show page1Picture", "hide page3Picture"};
    QTest::newRow("2 to 4") << 2 << 4 << QStringList{"hide page2Picture", "show page4Picture"};
    QTest::newRow("4 to 3") << 4 << 3 << QStringList{"show page3Picture", "hide page4Picture"};
    QTest::newRow("3 to 3") << 3 << 3 << QStringList{};
  }

  void pageButtonShowsExactlyItsPage() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, events);
    TheoryWindow& theory = *app->theory;
    const std::array<QPushButton*, 4> buttons = {theory.page1Button, theory.page2Button,
                                                 theory.page3Button, theory.page4Button};
    const std::array<PictureBox*, 4> pages = {theory.page1Picture, theory.page2Picture,
                                              theory.page3Picture, theory.page4Picture};
    theory.show();
    QVERIFY(QTest::qWaitForWindowExposed(&theory));
    buttons[from - 1]->click();
    QCOMPARE(theory.VisiblePage(), from);

    QStringList log;
    ShowHideLog logger(&log);
    for (PictureBox* page : pages) page->installEventFilter(&logger);
    buttons[to - 1]->click();
    for (PictureBox* page : pages) page->removeEventFilter(&logger);

    QCOMPARE(log, events);
    for (int i = 0; i < 4; ++i) QCOMPARE(pages[i]->isVisible(), i + 1 == to);
    // The visible page is what the window shows: its picture's top left pixel.
    const QImage shot = theory.grab().toImage();
    const QImage& picture = pages[to - 1]->Picture();
    QVERIFY(!picture.isNull());
    QCOMPARE(shot.pixelColor(5, 5).rgb(), picture.pixelColor(5, 5).rgb());
  }
};

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
