// The charts' tooltips: the run's measured figures beside its laws, as the headless tool gives
// them for the same run.
#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>

#include "ui/SimulationWindow.h"

namespace {

// Builds the two chart tooltips from a fresh summary of the run each time one is asked for. The
// event filter sees a tooltip event on a chart box, picks the matching text method and shows its
// result at the mouse. Both methods format their numbers through the Figure overloads and end with
// an optional line about the corrected law, whose mean comes from the page and not from the
// summary.
constexpr int kDigits = 6;  // significant digits of every figure shown

QString Figure(double v) {
  // Format 'g' switches to an exponent when the number outgrows the digits: 1234.5678 shows as
  // 1234.57 in value, while 1234567 becomes 1.23457 with exponent 6. Separators follow the default
  // locale.
  return QLocale().toString(v, 'g', kDigits);
}

QString Figure(const std::optional<double>& v) {
  return v ? Figure(*v) : SimulationWindow::tr("нет данных");
}

// While the corrected laws are drawn, the last line says so and gives the drawn law's mean
// (chart 1: collisions per interval; chart 2: the group length k/ν); nothing otherwise.
QString CorrectedLawLine(const std::optional<double>& drawnMean) {
  if (!drawnMean) return {};
  // The text carries its own leading line break, so callers can append it with a plain +, and an
  // absent mean adds no blank line.
  return SimulationWindow::tr(
             "\nКрасная линия сейчас: закон с поправками плотного газа, "
             "среднее %1")
      .arg(Figure(*drawnMean));
}

}  // namespace

QString SimulationWindow::CountChartTooltip() const {
  const std::optional<Summary> s = RunFigures();
  // This guard must stay ahead of the formatting below, which reads through s.
  if (!s || !s->meanCollisions) return tr("Интервалов пока нет.");
  // Each arg call fills the lowest markers still left, so the order of the calls must match the
  // numbering. The deficit is a fraction turned into percent: 0.02 shows as 2.
  return tr("Столкновений за интервал: среднее %1, дисперсия %2 (интервалов: %3)\n"
            "Фактор Фано (дисперсия / среднее): %4, у закона Пуассона 1\n"
            "Закон Пуассона (красная линия): среднее %5\n"
            "  из них с учётом плотности газа: %6 с дисками и %7 ударов о стенки,\n"
            "  всего %8 (измерено: %9 с дисками, %10 о стенки)\n"
            "Шаг 15 мс: S·dt/λ = %11, шаговый газ теряет около %12 % столкновений\n"
            "Критерий χ² против закона: p = %13")
             .arg(Figure(s->meanCollisions), Figure(s->collisionVariance))
             .arg(s->intervals)
             .arg(Figure(s->fano), Figure(s->poissonMean), Figure(s->predictedDiscCollisions),
                  Figure(s->predictedWallBounces), Figure(s->predictedMean),
                  Figure(s->discCollisionsPerInterval), Figure(s->wallBouncesPerInterval),
                  Figure(s->stepPerFreePath), Figure(100 * s->expectedStepDeficit))
             .arg(Figure(s->fitWindowLaw.pValue)) +
         CorrectedLawLine(page_.CorrectedCountMean());
}

QString SimulationWindow::LengthChartTooltip() const {
  const std::optional<Summary> s = RunFigures();
  if (!s || s->groups == 0) return tr("Групп столкновений пока нет.");
  // The corrected rate only decides whether the last line appears; the number printed there is the
  // page's mean length.
  return tr("Путь за %1 столкн.: среднее %2, дисперсия %3 (групп: %4)\n"
            "Закон Эрланга (красная линия) при ν₀ = √2·r·N = %5: среднее k/ν₀ = %6\n"
            "Средний свободный пробег: %7, по закону 1/ν₀ = %8\n"
            "Критерий χ² против закона: p = %9")
             .arg(page_.Run()->groupSize)
             .arg(Figure(s->meanGroupLength), Figure(s->groupLengthVariance))
             .arg(s->groups)
             .arg(Figure(s->lengthLawRate), Figure(s->lengthLawMean), Figure(s->meanFreePath),
                  Figure(s->meanFreePathTheory), Figure(s->fitLengthLaw.pValue)) +
         CorrectedLawLine(page_.CorrectedLengthRate() ? std::optional(page_.LengthLawMean())
                                                      : std::nullopt);
}

bool SimulationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && (watched == countChartBox || watched == lengthChartBox)) {
    // The type test above makes this cast valid, since Qt delivers ToolTip events as QHelpEvent.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = watched == countChartBox ? CountChartTooltip() : LengthChartTooltip();
    QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    // Returning true ends the handling here, so the window's own tooltip with the seed does not
    // take this one's place.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
