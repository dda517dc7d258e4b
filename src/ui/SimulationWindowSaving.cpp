// Saving the simulation window's run: both charts as PNG and its figures as the headless
// tool's JSON, each file complete in a temporary before any is put in place.
#include <QBuffer>
#include <QByteArray>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QStandardPaths>
#include <array>
#include <string>
#include <string_view>

#include "files/OutputFile.h"
#include "report/PageFigures.h"
#include "report/Writers.h"
#include "ui/SimulationWindow.h"

namespace {

// The widget as it is on screen now: its size in pixels times the window's pixel ratio.
QByteArray PngOf(QWidget* widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  widget->grab().save(&buffer, "PNG");
  return bytes;
}

}  // namespace

std::optional<Summary> SimulationWindow::RunFigures() const {
  return FiguresOf(page_);
}

QString SimulationWindow::SaveRun(const QString& base) {
  std::optional<Summary> figures = RunFigures();
  if (!figures) return tr("Нечего сохранять: запуск ещё не начат.");
  const std::array<std::pair<QString, QByteArray>, 3> contents = {{
      {base + QStringLiteral(".json"), QByteArray::fromStdString(WriteJson(*figures))},
      {base + QStringLiteral("-chart1.png"), PngOf(countChartBox)},
      {base + QStringLiteral("-chart2.png"), PngOf(lengthChartBox)},
  }};
  // Every file is opened and written before the first is put in place; an early return
  // abandons (removes) the temporaries of all of them.
  std::array<OutputFile, 3> files;
  std::string error;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const QString& name = contents[i].first;
    const QByteArray& bytes = contents[i].second;
    if (!files[i].Open(QFile::encodeName(name).toStdString(), error) ||
        !files[i].Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        error)) {
      return tr("Не удалось сохранить «%1»: %2").arg(name, QString::fromStdString(error));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].Commit(error)) {
      return tr("Не удалось сохранить «%1»: %2")
          .arg(contents[i].first, QString::fromStdString(error));
    }
  }
  return QString();
}

void SimulationWindow::onSaveRequested() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt's own dialog, not the desktop's: it looks the same on every lecture-hall machine, and
  // it is a widget of this program, which a test can drive.
  QFileDialog dialog(this, tr("Сохранить графики и данные запуска"), folder,
                     tr("Данные запуска (*.json)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.selectFile(QStringLiteral("freepath-%1.json").arg(page_.RunSeed()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString base = dialog.selectedFiles().constFirst();
  if (base.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) base.chop(5);
  const QString failure = SaveRun(base);
  if (!failure.isEmpty()) QMessageBox::warning(this, tr("Сохранение"), failure);
}
