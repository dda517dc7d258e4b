// The parameter bar's row: its parts placed, named and sized to their texts.
#include "ui/BarRow.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/ScrollBar.h"

namespace {

// Qt's parent-child tree owns every part: the parent deletes it with itself.
template <class T, class Parent>
T* MakeChild(Parent* parent) {
  return new T(parent);
}

// Sizes the label to its text, keeping its left or (right-aligned) right edge.
void SetLabelText(QLabel* label, const QString& text) {
  const QRect old = label->geometry();
  label->setText(text);
  label->adjustSize();
  if (label->alignment() & Qt::AlignRight) {
    label->move(old.x() + old.width() - label->width(), old.y());
  } else {
    label->move(old.topLeft());
  }
}

}  // namespace

BarRow::BarRow(QWidget* window, const QString& name, const QString& title, const Places& places,
               const QFont& labelFont)
    : QWidget(window) {
  setObjectName(name + QStringLiteral("Row"));
  // The row's own rectangle in the window: every place, each label a full line of its font
  // tall, and on to the window's right edge.
  const int lineHeight = QFontMetrics(labelFont).height();
  QRect covered = places.bar;
  for (const QRect& label : {places.title, places.value, places.min, places.max}) {
    covered |= QRect(label.x(), label.y(), label.width(), std::max(label.height(), lineHeight));
  }
  covered.setRight(std::max(covered.right(), window->width() - 1));
  setGeometry(covered);
  const QPoint origin = covered.topLeft();

  // Made in this order, so that the labels lie over the bar where the min label touches it.
  bar_ = MakeChild<ScrollBar>(this);
  bar_->setObjectName(name + QStringLiteral("Bar"));
  bar_->setGeometry(places.bar.translated(-origin));
  // Every way of moving a bar steps by 1; Home and End reach Min and Max by themselves.
  bar_->setSingleStep(1);
  bar_->setPageStep(1);
  bar_->setFocusPolicy(Qt::StrongFocus);

  const auto makeLabel = [&](const char* part, const QRect& place, Qt::Alignment alignment) {
    auto* label = MakeChild<QLabel>(this);
    label->setObjectName(name + QLatin1String(part));
    label->setFont(labelFont);
    label->setGeometry(place.translated(-origin));
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
  };
  title_ = makeLabel("Title", places.title, Qt::AlignLeft);
  value_ = makeLabel("Value", places.value, Qt::AlignRight);
  min_ = makeLabel("Min", places.min, Qt::AlignLeft);
  max_ = makeLabel("Max", places.max, Qt::AlignRight);
  SetLabelText(title_, title);
}

void BarRow::ShowPosition(int position) {
  if (bar_->value() == position) return;
  const QSignalBlocker quiet(bar_);
  bar_->setValue(position);
}

void BarRow::ShowTexts(const QString& value, const QString& min, const QString& max) {
  SetLabelText(min_, min);
  SetLabelText(max_, max);
  SetLabelText(value_, value);
}
