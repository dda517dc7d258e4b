// The key help: a small window listing every key of the simulation page and what it does, in
// the installed language, from the page's table of keys.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "page/PageKeys.h"

// The shortcuts of one row of the table: "Escape" as Qt spells it, the rest as they are.
QList<QKeySequence> KeySequencesOf(const PageKey& key);
// The row's help text in the installed language.
QString TranslatedHelp(const PageKey& key);

class KeyHelpWindow : public QDialog {
  Q_OBJECT

 public:
  // Not modal: the simulation goes on beside it. Owned by parent through Qt's tree.
  explicit KeyHelpWindow(QWidget* parent);

  // The keys' column (as the platform writes them) and the help column, row by row.
  QString KeysText(int row) const;
  QString HelpText(int row) const;
};
