// Layout of the main menu, about and theory windows: sizes, colours, placement, every control's
// box, text and font, tab order, default buttons, anchors, and how a picture box draws.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "FreepathNames.h"
#include "painters/Fonts.h"
#include "ui/AboutWindow.h"
#include "ui/App.h"
#include "ui/MainMenuWindow.h"
#include "ui/PictureBox.h"
#include "ui/SimulationWindow.h"
#include "ui/TheoryWindow.h"

namespace {

// Checks the built look and behaviour of three of the program's windows against tables of expected
// values, then a picture box on its own against a drawn test image. Each check is a Qt Test pair:
// the _data method fills rows, and the method of the same name runs once per row, fetching the
// columns by name. Most rows carry an enumerator that WindowOf turns into a window of the
// application object, and controls are then found in it by object name. That object is shared
// through one field, built before and destroyed after every row, so a row may show, resize or
// refocus a window without affecting the next. Fonts must be registered before the first
// application object is built.
enum class Window { MainMenu, About, Theory };

// Lends a pointer that the application object still owns, so it is valid only until cleanup() ends
// the row. The callers use the result unchecked: a new enumerator needs its own case here, or it
// falls through to the null return.
FixedWindow* WindowOf(FreepathApp& app, Window w) {
  switch (w) {
    case Window::MainMenu:
      return app.mainMenu.get();
    case Window::About:
      return app.about.get();
    case Window::Theory:
      return app.theory.get();
  }
  return nullptr;
}

// Builds the expected text of a multi-line label. An empty entry becomes a blank line: {"a", "",
// "b"} gives "a", an empty line, then "b". There is no newline after the last entry, and the
// comparison with the label is exact.
QString Lines(const QStringList& lines) {
  return lines.join(QLatin1Char('\n'));
}

// Compared for exact equality with a grabbed pixel, so a background one level off in any channel
// fails.
const QColor kWhite(255, 255, 255);
const QColor kCream(255, 251, 240);

}  // namespace

// Lets the enum travel through the test tables' columns and QFETCH. The macro specialises a Qt
// template and has to stand at global scope, which is why it comes after the unnamed namespace
// closes.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(PictureBox::Fit)

class LayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FreepathApp> app;

 private slots:
  // Runs once, ahead of the first init(), so the application's fonts are already known when any
  // window is built and control() can find the real face.
  void initTestCase() { RegisterAppFonts(); }
  // Runs before every data row, not just every test method. The tab and anchor tests leave focus
  // and window sizes changed, and a fresh object keeps that out of the next row.
  void init() { app = std::make_unique<FreepathApp>(); }
  // Destroys the windows while the test's QApplication is still alive, as Qt requires of widgets.
  void cleanup() { app.reset(); }

  // The blank point has to stay clear of every control if the layout changes. In the theory window
  // (800, 400) qualifies because the pictures end before x = 689 and the last page button ends
  // above y = 193.
  void window_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QPoint>("blank");  // a client point that no control covers
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QPoint>("position");  // on the screen, when not centred
    QTest::newRow("main menu") << Window::MainMenu << "Программа" << QSize(982, 532) << kWhite
                               << QPoint(20, 500) << true << QPoint();
    QTest::newRow("about") << Window::About << "О программе" << QSize(955, 631) << kCream
                           << QPoint(900, 20) << true << QPoint();
    // This background is read from the application's palette instead of being a fixed colour, so
    // the row follows the style in use. It is also the one window placed at a set position, so the
    // last column counts here.
    QTest::newRow("theory") << Window::Theory << "Теория" << QSize(879, 595)
                            << QApplication::palette().color(QPalette::Button) << QPoint(800, 400)
                            << false << QPoint(294, 146);
  }

  void window() {
    QFETCH(Window, window);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QColor, background);
    QFETCH(QPoint, blank);
    QFETCH(bool, centred);
    QFETCH(QPoint, position);
    FixedWindow* w = WindowOf(*app, window);
    w->show();
    // The window system settles the frame and the final position only once the window is on the
    // screen; the placement checks below depend on both.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), client);
    // A fixed single border: the user cannot resize it.
    QCOMPARE(w->minimumSize(), client);
    QCOMPARE(w->maximumSize(), client);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // grab() renders the widget without its frame, so the point is counted from the client area's
    // corner.
    QCOMPARE(w->grab().toImage().pixelColor(blank), background);
    // The window's own font, for controls without one of their own.
    QCOMPARE(w->font().family(), AppFontFamily());
    QCOMPARE(w->font().pixelSize(), 11);
    QVERIFY(!w->font().bold());
    if (centred) {
      // The whole screen, not the part left free by panels or a task bar, is what the window is
      // centred on.
      const QRect desktop = w->screen()->geometry();
      // Centred to the pixel: integer halving leaves at most one pixel either way, and the
      // headless test screen, narrower than the window, nudges a window whose frame would start
      // left of it by the frame's width.
      const QMargins frame = w->windowHandle()->frameMargins();
      const QPoint offset = w->frameGeometry().center() - desktop.center();
      // With a frame 4 pixels wide on the left, a window wider than the screen may be off by 1 + 4
      // = 5 pixels horizontally; one that fits may be off by 1. Vertically the limit stays at 1.
      const int slackX = 1 + (w->frameGeometry().width() > desktop.width() ? frame.left() : 0);
      QVERIFY2(std::abs(offset.x()) <= slackX && std::abs(offset.y()) <= 1,
               qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    } else {
      // The expected position is that of the outer frame, title bar included, not of the client
      // area.
      QCOMPARE(w->frameGeometry().topLeft(), position);
    }
  }

  void control_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<bool>("bold");
    // Names come from the same constants header as the expected value for every label that shows
    // them, so changing a name there needs no change in these rows.
    const QString institution = QString::fromUtf8(kInstitutionName);
    QTest::newRow("menu heading") << Window::MainMenu << "heading" << QRect(175, 0, 621, 200)
                                  << Lines({institution, "",
                                            "Компьютерная демонстрация по курсу лекций", "",
                                            "Статистическая физика", "",
                                            "Соотношение статистических свойств длины",
                                            "траектории и числа столкновений молекул"})
                                  << 21 << false;
    QTest::newRow("menu startButton") << Window::MainMenu << "startButton"
                                      << QRect(405, 232, 161, 44) << "Запуск!" << 16 << false;
    QTest::newRow("menu theoryButton") << Window::MainMenu << "theoryButton"
                                       << QRect(405, 296, 161, 44) << "Теория" << 16 << false;
    QTest::newRow("menu aboutButton") << Window::MainMenu << "aboutButton"
                                      << QRect(405, 360, 161, 44) << "Об авторах" << 16 << false;
    QTest::newRow("menu exitButton")
        << Window::MainMenu << "exitButton" << QRect(408, 424, 161, 44) << "Выход" << 16 << false;
    QTest::newRow("about heading")
        << Window::About << "heading" << QRect(163, 0, 621, 225)
        << Lines({institution, "", "Компьютерная демонстрация по курсу лекций", "",
                  "Статистическая физика", "Соотношение статистических свойств длины",
                  "траектории и числа столкновений молекул", "", "Авторы"})
        << 21 << false;
    QTest::newRow("about firstAuthorName")
        << Window::About << "firstAuthorName" << QRect(208, 528, 130, 19)
        << QString::fromUtf8(kFirstAuthorName) << 16 << false;
    QTest::newRow("about secondAuthorName")
        << Window::About << "secondAuthorName" << QRect(599, 528, 145, 19)
        << QString::fromUtf8(kSecondAuthorName) << 16 << false;
    QTest::newRow("about supervisorName")
        << Window::About << "supervisorName" << QRect(639, 553, 312, 50)
        << Lines({"Руководитель", QString::fromUtf8(kSupervisorName)}) << 21 << false;
    QTest::newRow("about exitButton")
        << Window::About << "exitButton" << QRect(9, 577, 161, 44) << "Выход" << 16 << false;
    QTest::newRow("about startButton")
        << Window::About << "startButton" << QRect(176, 577, 161, 44) << "Запуск!" << 16 << false;
    // The page buttons stand 48 pixels apart and are 41 high, leaving gaps of 7. Page 3, for
    // instance, starts at y = 8 + 48 * 2 = 104.
    for (int page = 1; page <= 4; ++page) {
      const QString name = QStringLiteral("page%1Button").arg(page);
      QTest::newRow(qPrintable("theory " + name))
          << Window::Theory << name << QRect(696, 8 + 48 * (page - 1), 169, 41)
          << QStringLiteral("Страница %1").arg(page) << 16 << true;
    }
  }

  // Works on a window that is never shown: box, text and font must already be right after
  // construction. Labels and push buttons share the font and colour checks at the end, and differ
  // only in the middle part.
  void control() {
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, text);
    QFETCH(int, fontPixels);
    QFETCH(bool, bold);
    QWidget* w = WindowOf(*app, window);
    auto* c = w->findChild<QWidget*>(name);
    QVERIFY(c != nullptr);
    // geometry() is relative to the control's parent, so the table's boxes are client coordinates
    // only for direct children of the window. Moving a control into a nested container would
    // change what is compared.
    QCOMPARE(c->geometry(), box);
    if (auto* label = qobject_cast<QLabel*>(c)) {
      QCOMPARE(label->text(), text);
      // Qt's default format guesses rich text from the content; plain text keeps the line breaks
      // and any tag-like characters literal.
      QCOMPARE(label->textFormat(), Qt::PlainText);
      QCOMPARE(label->frameShape(), QFrame::NoFrame);
      // An unfilled label lets the window's own background show through behind the text.
      QVERIFY(!label->autoFillBackground());
      QCOMPARE(label->foregroundRole(), QPalette::WindowText);
      // The whole text fits the box, or the window would clip a line or a name.
      const QSize needed = QFontMetrics(label->font()).size(0, text);
      // With flags of 0 the metrics honour newlines, so the needed size is the widest line by the
      // height of all lines together. A text exactly as large as its box still passes.
      QVERIFY2(
          needed.width() <= box.width() && needed.height() <= box.height(),
          qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));
    } else {
      auto* button = qobject_cast<QPushButton*>(c);
      // Anything that is not a label must be a push button; a row naming another kind of widget
      // stops here.
      QVERIFY(button != nullptr);
      QCOMPARE(button->text(), text);
    }
    // These three are what the control asks for. What the font database resolves that request to
    // is checked separately below, since a request can be right while the drawn face is a
    // substitute.
    QCOMPARE(c->font().family(), AppFontFamily());
    QCOMPARE(c->font().pixelSize(), fontPixels);
    QCOMPARE(c->font().bold(), bold);
    // The face actually drawn: Tahoma from fonts-wine, in the requested weight, not a fallback
    // that the font database substituted.
    const QFontInfo drawn(c->font());
    QCOMPARE(drawn.family(), QStringLiteral("Tahoma"));
    QCOMPARE(drawn.pixelSize(), fontPixels);
    QCOMPARE(drawn.bold(), bold);
    // Text in the system's colour for the control: window text on labels, button text on the
    // standard push buttons; nothing sets a colour of its own.
    QCOMPARE(c->palette().color(QPalette::Active, c->foregroundRole()),
             QApplication::palette().color(QPalette::Active, c->foregroundRole()));
  }

  void labelAlignment_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("horizontal");
    QTest::newRow("menu heading") << Window::MainMenu << "heading" << int(Qt::AlignHCenter);
    QTest::newRow("about heading") << Window::About << "heading" << int(Qt::AlignHCenter);
    QTest::newRow("supervisor") << Window::About << "supervisorName" << int(Qt::AlignRight);
  }

  void labelAlignment() {
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(int, horizontal);
    auto* label = WindowOf(*app, window)->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    // alignment() holds both directions in one set of flags, so each is masked out before
    // comparing. A label aligned right and top yields only AlignRight here and only AlignTop on
    // the next line.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), horizontal);
    QCOMPARE(int(label->alignment() & Qt::AlignVertical_Mask), int(Qt::AlignTop));
  }

  // The order column must name every button that Tab reaches, starting with the one focused when
  // the window opens, and may not be empty because the test reads its first entry. The defaults
  // column is a set; its order does not matter.
  void tabOrderAndDefaults_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("defaults");
    QTest::newRow("main menu") << Window::MainMenu
                               << QStringList{"startButton", "theoryButton", "aboutButton",
                                              "exitButton"}
                               << QStringList{"startButton", "theoryButton", "aboutButton",
                                              "exitButton"};
    QTest::newRow("about") << Window::About << QStringList{"startButton", "exitButton"}
                           << QStringList{"startButton"};
    QTest::newRow("theory") << Window::Theory
                            << QStringList{"page1Button", "page2Button", "page3Button",
                                           "page4Button"}
                            << QStringList{};
  }

  void tabOrderAndDefaults() {
    QFETCH(Window, window);
    QFETCH(QStringList, order);
    QFETCH(QStringList, defaults);
    FixedWindow* w = WindowOf(*app, window);
    w->show();
    // Being exposed is not enough here: focusWidget() is null until the window is active, and the
    // next line dereferences it.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // Tab walks the buttons in order and wraps around to the first.
    QStringList walked;
    for (int i = 0; i < order.size(); ++i) {
      // The name is noted before Tab is pressed, so n buttons take n presses and the last one
      // wraps. In the about window the walk notes startButton, then exitButton, and the second
      // press returns to startButton.
      walked << QApplication::focusWidget()->objectName();
      QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    }
    QCOMPARE(walked, order);
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // Covers every push button in the window, so one missing from the defaults list has to be
    // non-default.
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
      QCOMPARE(button->isDefault(), defaults.contains(button->objectName()));
    }
    // Only the buttons take the focus.
    for (QWidget* child : w->findChildren<QWidget*>()) {
      if (!qobject_cast<QPushButton*>(child)) QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
  }

  void anchors_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("moves");  // when the client area grows by kGrowth
    // The four possible shifts follow the growth of 100 x 50 set in anchors(), and the two must
    // change together. A control held to the top left stays put, one held to the bottom moves by
    // the 50, one held to the right by the 100, and one held to the bottom right by both.
    const QPoint none(0, 0), down(0, 50), right(100, 0), corner(100, 50);
    QTest::newRow("menu heading") << Window::MainMenu << "heading" << none;
    QTest::newRow("menu rightEmblem") << Window::MainMenu << "rightEmblem" << none;
    for (const char* b : {"startButton", "theoryButton", "aboutButton", "exitButton"}) {
      QTest::newRow(qPrintable(QStringLiteral("menu %1").arg(b)))
          << Window::MainMenu << QString::fromLatin1(b) << down;
    }
    QTest::newRow("about heading") << Window::About << "heading" << none;
    QTest::newRow("about firstAuthorPhoto") << Window::About << "firstAuthorPhoto" << none;
    QTest::newRow("about firstAuthorName") << Window::About << "firstAuthorName" << none;
    QTest::newRow("about secondAuthorPhoto") << Window::About << "secondAuthorPhoto" << right;
    QTest::newRow("about secondAuthorName") << Window::About << "secondAuthorName" << right;
    QTest::newRow("about supervisorName") << Window::About << "supervisorName" << corner;
    QTest::newRow("about exitButton") << Window::About << "exitButton" << down;
    QTest::newRow("about startButton") << Window::About << "startButton" << down;
  }

  void anchors() {
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(QPoint, moves);
    const QSize growth(100, 50);
    FixedWindow* w = WindowOf(*app, window);
    auto* c = w->findChild<QWidget*>(name);
    QVERIFY(c != nullptr);
    const QRect before = c->geometry();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The minimum and maximum sizes are equal, so a plain resize() would be clamped to the old
    // size; setFixedSize() moves both limits along with the size.
    w->setFixedSize(w->size() + growth);
    // Retries while events are processed, since the controls may move only after the resize is
    // delivered. The whole rectangle is compared, so a control may shift but not stretch: the
    // about window's exitButton goes from (9, 577) to (9, 627) and stays 161 x 44.
    QTRY_COMPARE(c->geometry(), before.translated(moves));
  }

  // The box is the control's place in the window, and natural is the size of the image it holds;
  // the two differ in every row. The first author's 259 x 341 image, for instance, exceeds its 225
  // x 289 box by 34 columns and 52 rows.
  void pictures_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<PictureBox::Fit>("fit");
    QTest::addColumn<QSize>("natural");
    using F = PictureBox::Fit;
    QTest::newRow("left emblem") << Window::MainMenu << "leftEmblem" << QRect(8, 8, 161, 169)
                                 << F::Stretch << QSize(300, 305);
    QTest::newRow("right emblem") << Window::MainMenu << "rightEmblem" << QRect(800, 8, 169, 169)
                                  << F::Stretch << QSize(500, 500);
    QTest::newRow("first author") << Window::About << "firstAuthorPhoto"
                                  << QRect(160, 232, 225, 289) << F::Natural << QSize(259, 341);
    QTest::newRow("second author") << Window::About << "secondAuthorPhoto"
                                   << QRect(559, 232, 225, 281) << F::Natural << QSize(220, 275);
    QTest::newRow("page 1") << Window::Theory << "page1Picture" << QRect(0, 0, 681, 505)
                            << F::Natural << QSize(719, 461);
    QTest::newRow("page 2") << Window::Theory << "page2Picture" << QRect(0, 0, 689, 593)
                            << F::Natural << QSize(713, 579);
    QTest::newRow("page 3") << Window::Theory << "page3Picture" << QRect(0, 0, 689, 593)
                            << F::Natural << QSize(701, 534);
    QTest::newRow("page 4") << Window::Theory << "page4Picture" << QRect(0, 0, 689, 593)
                            << F::Natural << QSize(710, 593);
  }

  void pictures() {
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(PictureBox::Fit, fit);
    QFETCH(QSize, natural);
    auto* picture = WindowOf(*app, window)->findChild<PictureBox*>(name);
    QVERIFY(picture != nullptr);
    QCOMPARE(picture->geometry(), box);
    QCOMPARE(picture->fitMode(), fit);
    // The image's own size is compared, not the drawn one, which tells one picture from another
    // and catches a null image, whose size is 0 x 0.
    QCOMPARE(picture->Picture().size(), natural);
  }

  // Asks isHidden() rather than isVisible() because the window is not shown here: isVisible()
  // would be false for all four pages, while isHidden() still tells which were hidden on purpose.
  void theoryStartsOnPageOne() {
    const TheoryWindow& theory = *app->theory;
    QVERIFY(!theory.page1Picture->isHidden());
    QVERIFY(theory.page2Picture->isHidden());
    QVERIFY(theory.page3Picture->isHidden());
    QVERIFY(theory.page4Picture->isHidden());
    QCOMPARE(theory.VisiblePage(), 1);
  }

  void pictureBoxDraws_data() {
    QTest::addColumn<PictureBox::Fit>("fit");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("image");
    using F = PictureBox::Fit;
    // The rows cover shrinking, enlarging, an image larger than its box both ways, one smaller
    // both ways, and one that is too wide yet too short. In the last, 505 - 461 = 44 rows of the
    // box are left uncovered.
    QTest::newRow("stretched down") << F::Stretch << QSize(161, 169) << QSize(300, 305);
    QTest::newRow("stretched up") << F::Stretch << QSize(169, 169) << QSize(80, 60);
    QTest::newRow("natural, clipped") << F::Natural << QSize(225, 289) << QSize(259, 341);
    QTest::newRow("natural, smaller") << F::Natural << QSize(225, 281) << QSize(220, 275);
    QTest::newRow("natural, wider only") << F::Natural << QSize(681, 505) << QSize(719, 461);
  }

  // A picture of four coloured quadrants on a red parent: every sample point of the box must show
  // the quadrant that the fit rule maps it to, or the parent where the picture does not reach.
  void pictureBoxDraws() {
    QFETCH(PictureBox::Fit, fit);
    QFETCH(QSize, box);
    QFETCH(QSize, image);
    // Red is not one of the four quadrant colours, so a sample showing the parent cannot be
    // mistaken for part of the picture.
    const QColor parentColour(255, 0, 0);
    const QColor quadrant[2][2] = {{QColor(0, 0, 255), QColor(0, 255, 0)},
                                   {QColor(255, 255, 0), QColor(0, 0, 0)}};  // [row][column]
    QImage picture(image, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Doubling the coordinate avoids rounding half of an odd size. With a height of 305, row
        // 152 gives 304 and belongs to the top half, row 153 gives 306 and to the bottom, matching
        // the edge of 152.5 used below.
        picture.setPixelColor(x, y, quadrant[2 * y >= image.height()][2 * x >= image.width()]);
      }
    }
    QWidget parent;
    // The 20 spare pixels each way leave a strip of bare parent beside and below the box for the
    // final check.
    parent.setFixedSize(box + QSize(20, 20));
    QPalette colours = parent.palette();
    colours.setColor(QPalette::Window, parentColour);
    parent.setPalette(colours);
    parent.setAutoFillBackground(true);
    PictureBox* pictureBox = MakePicture(&parent, "img", QString(), QRect(QPoint(0, 0), box), fit);
    pictureBox->SetPicture(picture);
    // grab() paints the parent and its children off screen, so nothing has to be shown first.
    const QImage shot = parent.grab().toImage();

    constexpr int kMargin = 3;  // samples keep off the quadrant edges, where smoothing blends
    int checked = 0;
    for (int sy = 0; sy < 9; ++sy) {
      for (int sx = 0; sx < 9; ++sx) {
        // Spreads nine samples evenly from 3 pixels inside one side to 3 inside the other. For a
        // box 161 wide they run from 3 through 80 to 157.
        const int x = kMargin + sx * (box.width() - 1 - 2 * kMargin) / 8;
        const int y = kMargin + sy * (box.height() - 1 - 2 * kMargin) / 8;
        // For the natural fit a box pixel is the picture pixel with the same coordinates, counted
        // from the top left corner with no scaling or centring.
        double ix = x, iy = y;
        if (fit == PictureBox::Fit::Stretch) {
          // Maps the centre of the box pixel, hence the half. In a box of 161 showing 300 columns,
          // x = 80 maps to 80.5 * 300 / 161 = 150, exactly on the quadrant edge, so that sample is
          // skipped below.
          ix = (x + 0.5) * image.width() / box.width();
          iy = (y + 0.5) * image.height() / box.height();
        }
        const double edgeX = image.width() / 2.0, edgeY = image.height() / 2.0;
        // Converts the margin from box pixels to image pixels, as the distances below are measured
        // in the image. Shrinking 300 columns to 161 gives 3 * 300 / 161, about 5.6; when
        // enlarging, the lower bound of 1 keeps it at 3.
        const double slackX = kMargin * std::max(1.0, double(image.width()) / box.width());
        const double slackY = kMargin * std::max(1.0, double(image.height()) / box.height());
        if (std::abs(ix - edgeX) < slackX || std::abs(iy - edgeY) < slackY) continue;
        // The picture's far edges are skipped as well, since there the picture meets either the
        // parent or the end of the box.
        if (std::abs(ix - image.width()) < slackX || std::abs(iy - image.height()) < slackY) {
          continue;
        }
        // Can be false only for the natural fit. With the 719 x 461 image in the 681 x 505 box,
        // the lowest samples lie at y = 501, below the picture, and must show the parent.
        const bool inside = ix < image.width() && iy < image.height();
        const QColor expected = inside ? quadrant[iy >= edgeY][ix >= edgeX] : parentColour;
        QCOMPARE(shot.pixelColor(x, y), expected);
        ++checked;
      }
    }
    // Keeps the loop from passing by skipping nearly everything. Of the 81 samples, the shrinking
    // row drops only the middle column and the middle row, which leaves 8 * 8 = 64.
    QVERIFY(checked >= 30);
    // Nothing is drawn outside the box.
    QCOMPARE(shot.pixelColor(box.width() + 5, box.height() + 5), parentColour);
  }
};

// Creates the QApplication before any test or data method runs, which the palette lookup in
// window_data() relies on.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
