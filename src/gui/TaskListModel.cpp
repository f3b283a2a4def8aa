/*
 * Presents a list of task node objects as a flat Qt table model. Rows are raw pointers that the
 * model does not own, so an object must be removed with DeleteRow before it is destroyed. Column
 * headers come from SetColumns. Cell text, the status image, the tooltip and the parsed percent
 * are all read from the node on each data() call. Status icons are cached per image index, so
 * selected rows draw them untinted. RepaintRow is how callers make views re-read a row.
 */
#include "gui/TaskListModel.h"

#include <algorithm>

#include "tasks/NodeObject.h"

namespace vc::gui {

TTaskListModel::TTaskListModel(std::function<QIcon(int)> statusImage, QObject* parent)
    : QAbstractTableModel(parent), FStatusImage(std::move(statusImage)) {}

void TTaskListModel::SetColumns(const std::vector<tasks::TListColumn>& columns) {
  // The four-iterator form of std::equal also compares the lengths. Only the header and width
  // decide whether anything changed.
  const bool same = std::equal(columns.begin(), columns.end(), FColumns.begin(), FColumns.end(),
                               [](const auto& a, const auto& b) { return a.Header == b.Header && a.Width == b.Width; });
  if (same) return;
  // A column change reshapes the whole table, so views are fully reset rather than told about
  // single columns.
  beginResetModel();
  FColumns = columns;
  endResetModel();
  // Runs after endResetModel, so the handler already sees the new column count.
  if (OnColumnsChanged) OnColumnsChanged();
}

void TTaskListModel::ClearRows() {
  // Skips the reset when there are no rows, so views are not reset for nothing.
  if (FRows.empty()) return;
  beginResetModel();
  FRows.clear();
  endResetModel();
}

void TTaskListModel::AddRow(tasks::TNodeObject& object) {
  const int row = static_cast<int>(FRows.size());
  beginInsertRows({}, row, row);
  FRows.push_back(&object);
  endInsertRows();
}

void TTaskListModel::InsertRow(tasks::TNodeObject& object, int row) {
  // Out-of-range positions are pulled to the nearest end: row -3 inserts first, and row 10 with 4
  // rows appends at 4.
  row = std::clamp(row, 0, static_cast<int>(FRows.size()));
  beginInsertRows({}, row, row);
  FRows.insert(FRows.begin() + row, &object);
  endInsertRows();
}

void TTaskListModel::DeleteRow(const tasks::TNodeObject& object) {
  const int row = RowOf(&object);
  // An object that is not in the list is ignored.
  if (row < 0) return;
  beginRemoveRows({}, row, row);
  FRows.erase(FRows.begin() + row);
  endRemoveRows();
}

void TTaskListModel::RepaintRow(const tasks::TNodeObject& object) {
  const int row = RowOf(&object);
  if (row < 0 || FColumns.empty()) return;
  // Signals every column of the row for the three roles whose values can change as the task runs.
  emit dataChanged(index(row, 0), index(row, static_cast<int>(FColumns.size()) - 1),
                   {Qt::DisplayRole, Qt::DecorationRole, ProgressRole});
}

int TTaskListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a child level, and this table has none.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TTaskListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TTaskListModel::data(const QModelIndex& index, int role) const {
  tasks::TNodeObject* object = Object(index.row());
  // Object returns null for an invalid index or a row out of range, and that cell then has no
  // data.
  if (!object) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(tasks::NodeCaption(object, index.column()));
  if (role == ProgressRole) return progress(*object, index.column());
  // The status image belongs to the first column only, and so does its tooltip.
  if (role == Qt::DecorationRole && index.column() == 0 && FStatusImage) {
    const QIcon icon = statusImage(tasks::NodeImageIndex(object));
    if (!icon.isNull()) return icon;
  }
  if (role == Qt::ToolTipRole && index.column() == 0) {
    const std::string hint = tasks::NodeStatusHint(object);
    if (!hint.empty()) return QString::fromStdString(hint);
  }
  return {};
}

QVariant TTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(FColumns.size()))
    return {};
  return QString::fromStdString(FColumns[static_cast<size_t>(section)].Header);
}

Qt::ItemFlags TTaskListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QIcon TTaskListModel::statusImage(int imageIndex) const {
  // The cache is keyed by image index and never cleared, so a status image is built only once.
  if (const auto known = FPlainImages.find(imageIndex); known != FPlainImages.end()) return known->second;
  // Left to itself the style tints an image's selected mode with the selection colour, which
  // washes the status out on a selected row: the selected mode shows the same pixels.
  const QIcon image = FStatusImage(imageIndex);
  QIcon plain;
  // Copies each available size into both the Normal and Selected modes.
  for (const QSize& size : image.availableSizes()) {
    const QPixmap pixmap = image.pixmap(size);
    plain.addPixmap(pixmap, QIcon::Normal);
    plain.addPixmap(pixmap, QIcon::Selected);
  }
  // An icon with no listed sizes gives an empty result, so the original is used as it is.
  if (plain.isNull()) plain = image;
  FPlainImages.emplace(imageIndex, plain);
  return plain;
}

QVariant TTaskListModel::progress(tasks::TNodeObject& object, int column) const {
  // Only a column headed exactly "Percent" yields a progress value.
  if (column < 0 || column >= static_cast<int>(FColumns.size()) ||
      FColumns[static_cast<size_t>(column)].Header != "Percent")
    return {};
  const QString caption = QString::fromStdString(tasks::NodeCaption(&object, column));
  if (!caption.endsWith(QLatin1Char('%'))) return {};
  bool number = false;
  // "45%" gives 45. "%" chops to an empty string, which does not parse, so no progress is returned
  // and the cell is drawn as plain text.
  const int percent = caption.chopped(1).toInt(&number);
  return number ? QVariant(percent) : QVariant();
}

tasks::TNodeObject* TTaskListModel::Object(int row) const {
  return row >= 0 && row < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(row)] : nullptr;
}

int TTaskListModel::RowOf(const tasks::TNodeObject* object) const {
  // Matches by pointer identity in a linear search.
  const auto it = std::find(FRows.begin(), FRows.end(), object);
  return it == FRows.end() ? -1 : static_cast<int>(it - FRows.begin());
}

}  // namespace vc::gui
