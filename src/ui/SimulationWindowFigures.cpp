// The charts' tooltips: the run's measured figures beside its laws, as the headless tool gives
// them for the same run.
#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>
#include <cmath>
#include <numbers>

#include "ui/SimulationWindow.h"

namespace {

constexpr int kDigits = 6;  // significant digits of every figure shown

QString Figure(double v) {
  return QLocale().toString(v, 'g', kDigits);
}

QString Figure(const std::optional<double>& v) {
  return v ? Figure(*v) : SimulationWindow::tr("нет данных");
}

}  // namespace

QString SimulationWindow::CountChartTooltip() {
  const std::optional<Summary> s = RunFigures();
  if (!s || !s->meanCollisions) return tr("Интервалов пока нет.");
  return tr("Столкновений за интервал: среднее %1, дисперсия %2 (интервалов: %3)\n"
            "Закон Пуассона (красная линия): среднее %4\n"
            "  из них с учётом плотности газа: %5 с дисками и %6 ударов о стенки,\n"
            "  всего %7 (измерено: %8 с дисками, %9 о стенки)\n"
            "Критерий χ² против закона: p = %10")
      .arg(Figure(s->meanCollisions), Figure(s->collisionVariance))
      .arg(s->intervals)
      .arg(Figure(s->poissonMean), Figure(s->predictedDiscCollisions),
           Figure(s->predictedWallBounces), Figure(s->predictedMean),
           Figure(s->discCollisionsPerInterval), Figure(s->wallBouncesPerInterval),
           Figure(s->fitWindowLaw.pValue));
}

QString SimulationWindow::LengthChartTooltip() {
  const std::optional<Summary> s = RunFigures();
  if (!s || s->groups == 0) return tr("Групп столкновений пока нет.");
  // Mean and variance of the lengths over groupSize collisions, from the binned histogram's
  // source: every group length with its count.
  const std::unique_ptr<LengthTree> lengths = run->GroupLengths();
  double count = 0;
  double sum = 0;
  for (const auto& node : *lengths) {
    count += node.data->value;
    sum += node.data->key * node.data->value;
  }
  const double mean = sum / count;
  double squares = 0;
  for (const auto& node : *lengths) {
    const double d = node.data->key - mean;
    squares += d * d * node.data->value;
  }
  // The red curve is the Poisson probability of k collisions over a length s with the rate
  // μ = √2·2r·N per unit length; as a curve over s its mean is (k + 1)/μ.
  const double rate =
      std::numbers::sqrt2 * 2 * run->radius * static_cast<double>(run->model.discs.size());
  const double curveMean = (run->groupSize + 1) / rate;
  return tr("Путь за %1 столкн.: среднее %2, дисперсия %3 (групп: %4)\n"
            "Закон Пуассона (красная линия): среднее %5\n"
            "Средний свободный пробег: %6, по закону окна %7")
      .arg(run->groupSize)
      .arg(Figure(mean), Figure(squares / count))
      .arg(s->groups)
      .arg(Figure(curveMean), Figure(s->meanFreePath), Figure(s->meanFreePathTheory));
}

bool SimulationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && (watched == countChartBox || watched == lengthChartBox)) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = watched == countChartBox ? CountChartTooltip() : LengthChartTooltip();
    QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
