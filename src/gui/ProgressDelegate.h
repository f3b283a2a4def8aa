#pragma once
// TProgressDelegate: draws the task list's cells. A cell whose model gives a progress (the queue's
// "Percent" column) becomes a bar filled to that fraction with the percent written in it.
#include <QStyledItemDelegate>

namespace vc::gui {

class TProgressDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vc::gui
