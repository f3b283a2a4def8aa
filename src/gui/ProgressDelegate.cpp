#include "gui/ProgressDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "gui/TaskListModel.h"

namespace vc::gui {

namespace {

constexpr int BarMargin = 2;  // pixels between the bar and the cell's edges

}  // namespace

void TProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant progress = index.data(TTaskListModel::ProgressRole);
  if (!progress.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The row's background and selection first, without the text: the bar carries it.
  cell.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

  const int percent = std::clamp(progress.toInt(), 0, 100);
  const QRect bar = option.rect.adjusted(BarMargin, BarMargin, -BarMargin - 1, -BarMargin - 1);
  const QRect filled(bar.left(), bar.top(), bar.width() * percent / 100, bar.height());
  const QPalette& palette = option.palette;
  const QString text = QString::number(percent) + QLatin1Char('%');
  painter->save();
  painter->fillRect(bar, palette.color(QPalette::Base));
  painter->fillRect(filled, palette.color(QPalette::Highlight));
  painter->setPen(palette.color(QPalette::Mid));
  painter->drawRect(bar);
  painter->setFont(option.font);
  // The text takes the colour that reads on what lies under each part of it.
  painter->setClipRect(filled);
  painter->setPen(palette.color(QPalette::HighlightedText));
  painter->drawText(bar, Qt::AlignCenter, text);
  painter->setClipRect(QRect(filled.right() + 1, bar.top(), bar.right() - filled.right(), bar.height()));
  painter->setPen(palette.color(QPalette::Text));
  painter->drawText(bar, Qt::AlignCenter, text);
  painter->restore();
}

}  // namespace vc::gui
