// The simulation window's lecture tools: the page's table of keys as window-wide actions, the
// arena's context menu, the key help and the tools' state beside the pause button. Every rule
// is the page's; this file only maps the window's widgets to it.
#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>

#include "painters/Fonts.h"
#include "ui/KeyHelpWindow.h"
#include "ui/SimulationWindow.h"

namespace {

// The tools' state under the pause button's left end, in the free strip above the first bar's
// title; hidden while empty, so that the default window keeps its designed pixels.
constexpr int kStateX = 504, kStateY = 64;
constexpr int kStateFontHeight = 16;

// The actions' object names, in the order of PageAction, for tests and accessibility tools.
constexpr const char* kActionNames[] = {
    "pauseAction", "stepAction",       "slowerAction",   "fasterAction", "resetAction",
    "traceAction", "projectorAction",  "dynamicsAction", "lawsAction",   "keyHelpAction",
    "saveAction",  "fullScreenAction", "closeAction",
};
static_assert(std::size(kActionNames) == kPageKeys.size());

const char* ActionName(PageAction action) {
  return kActionNames[static_cast<std::size_t>(action)];
}

// The actions that switch a state on and off show it as a check mark.
bool Checkable(PageAction action) {
  return action == PageAction::kTrace || action == PageAction::kProjector ||
         action == PageAction::kDynamics || action == PageAction::kCorrectedLaws;
}

}  // namespace

void SimulationWindow::BuildTools() {
  toolsStateLabel_ = new QLabel(this);  // owned by this window
  toolsStateLabel_->setObjectName(QStringLiteral("toolsStateLabel"));
  toolsStateLabel_->setFont(AppFont(kStateFontHeight, true));
  toolsStateLabel_->move(kStateX, kStateY);
  toolsStateLabel_->hide();
  anchors_->Add(toolsStateLabel_, Anchors::Top | Anchors::Right);

  arenaMenu_ = new QMenu(this);  // owned by this window
  arenaMenu_->setObjectName(QStringLiteral("arenaMenu"));
  for (const PageKey& key : kPageKeys) {
    auto* action = new QAction(TranslatedHelp(key), this);  // owned by this window
    action->setObjectName(QString::fromLatin1(ActionName(key.action)));
    action->setShortcuts(KeySequencesOf(key));
    // Window-wide shortcuts come before the focused control's own keys, so that each works
    // whichever control has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(Checkable(key.action));
    const PageAction which = key.action;
    connect(action, &QAction::triggered, this, [this, which] { DoAction(which); });
    addAction(action);
    if (key.inMenu) arenaMenu_->addAction(action);
  }
  arenaBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(arenaBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { ShowArenaMenu(position); });
  ShowToolsState();
}

void SimulationWindow::DoAction(PageAction action) {
  switch (action) {
    case PageAction::kPause:
      pauseButton->click();
      break;
    case PageAction::kStep:
      page_.Step();
      arenaBox->repaint();
      countChartBox->repaint();
      lengthChartBox->repaint();
      break;
    case PageAction::kSlower:
      page_.Slower();
      break;
    case PageAction::kFaster:
      page_.Faster();
      break;
    case PageAction::kReset:
      page_.Reset();
      ShowBars();
      UpdateRunTooltip();
      arenaBox->repaint();
      countChartBox->repaint();
      lengthChartBox->repaint();
      break;
    case PageAction::kTrace:
      page_.ToggleTrace();
      arenaBox->repaint();
      break;
    case PageAction::kProjector:
      page_.ToggleProjector();
      arenaBox->repaint();
      countChartBox->repaint();
      lengthChartBox->repaint();
      break;
    case PageAction::kDynamics:
      page_.ToggleDynamics();
      UpdateRunTooltip();
      countChartBox->repaint();
      lengthChartBox->repaint();
      break;
    case PageAction::kCorrectedLaws:
      page_.ToggleCorrectedLaws();
      countChartBox->repaint();
      lengthChartBox->repaint();
      break;
    case PageAction::kKeyHelp:
      ShowKeyHelp();
      break;
    case PageAction::kSave:
      onSaveRequested();
      break;
    case PageAction::kFullScreen:
      ToggleFullScreen();
      break;
    case PageAction::kClose:
      close();
      break;
  }
  ShowToolsState();
}

void SimulationWindow::ShowToolsState() {
  const QString text = QString::fromStdString(ToolsStateText(
      page_.SlowMotionDivisor(), page_.RunDynamics() == Dynamics::kExact,
      QCoreApplication::translate(kPageKeysContext, kExactDynamicsText).toStdString()));
  toolsStateLabel_->setText(text);
  // Sized to the text's advance and one line, also while empty and hidden.
  const QFontMetrics metrics(toolsStateLabel_->font());
  toolsStateLabel_->resize(metrics.horizontalAdvance(text), metrics.height());
  anchors_->Refresh(toolsStateLabel_);
  toolsStateLabel_->setVisible(!text.isEmpty());
  const auto check = [this](PageAction action, bool on) {
    findChild<QAction*>(QString::fromLatin1(ActionName(action)), Qt::FindDirectChildrenOnly)
        ->setChecked(on);
  };
  check(PageAction::kTrace, page_.TraceShown());
  check(PageAction::kProjector, page_.Projector());
  check(PageAction::kDynamics, page_.RunDynamics() == Dynamics::kExact);
  check(PageAction::kCorrectedLaws, page_.CorrectedLaws());
}

void SimulationWindow::ShowArenaMenu(const QPoint& position) {
  ShowToolsState();
  arenaMenu_->popup(arenaBox->mapToGlobal(position));
}

void SimulationWindow::ShowKeyHelp() {
  if (keyHelp_ == nullptr) keyHelp_ = new KeyHelpWindow(this);  // owned by this window
  keyHelp_->show();
  keyHelp_->raise();
  keyHelp_->activateWindow();
}
