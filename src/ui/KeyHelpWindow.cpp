// The key help's rows, one for each entry of the page's table of keys.
#include "ui/KeyHelpWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

namespace {

constexpr const char* kTitle = QT_TRANSLATE_NOOP("KeyHelpWindow", "Клавиши");
constexpr int kColumnGap = 16;  // pixels between the keys and their help

QString KeyName(std::string_view name) {
  // Qt writes the escape key "Esc"; the table keeps the name both front ends share.
  if (name == "Escape") return QStringLiteral("Esc");
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QLabel* CellAt(const QDialog* window, int row, int column) {
  const auto* grid = static_cast<const QGridLayout*>(window->layout());
  const QLayoutItem* item = grid->itemAtPosition(row, column);
  return item == nullptr ? nullptr : qobject_cast<QLabel*>(item->widget());
}

}  // namespace

QList<QKeySequence> KeySequencesOf(const PageKey& key) {
  QList<QKeySequence> sequences;
  for (const std::string_view name : key.keys) {
    if (!name.empty()) sequences.append(QKeySequence::fromString(KeyName(name)));
  }
  return sequences;
}

QString TranslatedHelp(const PageKey& key) {
  return QCoreApplication::translate(kPageKeysContext, key.help);
}

KeyHelpWindow::KeyHelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("keyHelpWindow"));
  setWindowTitle(QCoreApplication::translate("KeyHelpWindow", kTitle));
  auto* grid = new QGridLayout(this);  // owned by this window
  grid->setHorizontalSpacing(kColumnGap);
  int row = 0;
  for (const PageKey& key : kPageKeys) {
    QStringList names;
    for (const QKeySequence& sequence : KeySequencesOf(key)) {
      names.append(sequence.toString(QKeySequence::NativeText));
    }
    auto* keys = new QLabel(names.join(QStringLiteral(", ")), this);
    QFont bold = keys->font();
    bold.setBold(true);
    keys->setFont(bold);
    grid->addWidget(keys, row, 0);
    grid->addWidget(new QLabel(TranslatedHelp(key), this), row, 1);  // both owned by this window
    ++row;
  }
  setSizeGripEnabled(false);
}

QString KeyHelpWindow::KeysText(int row) const {
  const QLabel* cell = CellAt(this, row, 0);
  return cell == nullptr ? QString() : cell->text();
}

QString KeyHelpWindow::HelpText(int row) const {
  const QLabel* cell = CellAt(this, row, 1);
  return cell == nullptr ? QString() : cell->text();
}
