// The simulation window's behaviour: its widgets mapped to the page (a bar's move to the page's
// move, the page's state to the bars, labels and repaints), the timer and the end-of-run
// message, and the show and close of the window.
#include "ui/SimulationWindow.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QLocale>
#include <QMessageBox>
#include <QShowEvent>
#include <QSignalBlocker>
#include <string>

#include "model/Random.h"
#include "page/NumberText.h"
#include "painters/ArenaPainter.h"
#include "painters/ChartPainters.h"
#include "ui/ScreenFit.h"

namespace {

constexpr const char* kEndText = QT_TRANSLATE_NOOP("SimulationWindow", "Симуляция завершена");
constexpr const char* kEndTitle = QT_TRANSLATE_NOOP("SimulationWindow", "Сообщение");

std::string DecimalSeparator() {
  return QLocale().decimalPoint().toStdString();
}

}  // namespace

QString ThousandthsText(int64_t n, const QString& decimalSeparator) {
  return QString::fromStdString(ThousandthsString(n, decimalSeparator.toStdString()));
}

SimulationWindow::SimulationWindow(QWidget* parent) : QWidget(parent), page_(DecimalSeparator()) {
  BuildControls();
  BuildShortcuts();
  ShowBars();
}

SimulationWindow::~SimulationWindow() = default;

void SimulationWindow::onShow() {
  // Qt composes every paint of a widget off screen and copies it at once already, so the
  // double-buffered painting that the repaints every tick need is always on.
  page_.SetDecimalSeparator(DecimalSeparator());
  page_.Show(ClockSeed());
  ShowBars();
  UpdateRunTooltip();
  tickTimer->start();
}

void SimulationWindow::onClose() {
  tickTimer->stop();
  // A box left open would outlive the show it speaks of.
  if (endOfRunBox_ != nullptr) endOfRunBox_->hide();
}

void SimulationWindow::onTick() {
  arenaBox->repaint();
  if (page_.Paused() || page_.Run() == nullptr) return;
  const int64_t advancesBefore = page_.Advances();
  // Each timeout counts as one timer period of real time however late it comes, so that at
  // full speed every tick advances the run by one step; slow motion then steps on every
  // second, fourth or eighth tick.
  const bool stopped = page_.Advance(tickTimer->interval());
  if (stopped) ShowEndOfRunMessage();
  if (page_.Advances() == advancesBefore) return;
  countChartBox->repaint();
  lengthChartBox->repaint();
}

void SimulationWindow::ShowEndOfRunMessage() {
  if (endOfRunBox_ == nullptr) {
    endOfRunBox_ = new QMessageBox(QMessageBox::NoIcon, Translated(kEndTitle), Translated(kEndText),
                                   QMessageBox::Ok, this);
  }
  // Modal to this window only, and not waited for: the ticks go on repainting the arena of the
  // paused run while it is open.
  if (!endOfRunBox_->isVisible()) endOfRunBox_->open();
}

void SimulationWindow::onPauseClicked() {
  page_.TogglePause();
  countChartBox->repaint();
  lengthChartBox->repaint();
}

void SimulationWindow::onBarMoved(Bar bar, int position) {
  page_.SetDecimalSeparator(DecimalSeparator());
  page_.MoveBar(bar, position);
  ShowBars();
  UpdateRunTooltip();
}

void SimulationWindow::ShowBars() {
  for (int i = 0; i < kBarCount; ++i) {
    const auto bar = static_cast<Bar>(i);
    const BarRow& row = Row(bar);
    if (row.bar->value() != page_.Position(bar)) {
      const QSignalBlocker quiet(row.bar);  // the page has already run the bar's handler
      row.bar->setValue(page_.Position(bar));
    }
    SetLabelText(row.min, QString::fromStdString(page_.Label(bar, BarLabel::kMin)));
    SetLabelText(row.max, QString::fromStdString(page_.Label(bar, BarLabel::kMax)));
    SetLabelText(row.value, QString::fromStdString(page_.Label(bar, BarLabel::kValue)));
  }
}

void SimulationWindow::paintArena(Canvas& canvas) {
  PaintArena(canvas, arenaBox->PixelWidth(), arenaBox->PixelHeight(), page_.Run(), page_.Paused(),
             page_.Lines(), page_.TraceShown());
}

void SimulationWindow::paintCountChart(Canvas& canvas) {
  PaintCountChart(canvas, countChartBox->PixelWidth(), countChartBox->PixelHeight(), page_.Run(),
                  page_.CountHistogram(), page_.Poisson(), page_.CorrectedCountMean());
}

void SimulationWindow::paintLengthChart(Canvas& canvas) {
  PaintLengthChart(canvas, lengthChartBox->PixelWidth(), lengthChartBox->PixelHeight(), page_.Run(),
                   page_.BinnedLengths(), page_.BinWidth(), page_.Poisson(),
                   page_.CorrectedLengthRate());
}

void SimulationWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: not a new show
  // Resizable, but never below its design size where the screen has room: smaller, the bars
  // would overlap the charts. Where it has not, the window shrinks to the screen, so that no
  // part of it opens out of reach.
  setMinimumSize(MinimumSizeOnScreen(this, DesignSize()));
  ShrinkToScreen(this);
  CentreOnScreen();
  KeepWhollyOnScreen(this);
  onShow();
}

void SimulationWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window is still open
  onClose();
  emit Hidden();
}

int SimulationWindow::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  const auto connection = connect(this, &SimulationWindow::Hidden, &loop, &QEventLoop::quit);
  show();
  if (isVisible()) loop.exec();
  disconnect(connection);
  return 0;
}
