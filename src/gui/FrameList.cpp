/*
 * Shows the task model in a flat tree view and turns user actions on it into task calls. An event
 * filter on the view takes Delete and Space, and the same filter on its viewport takes drags and
 * drops. Column widths come from the configuration when a width is stored there; otherwise the
 * model's width is widened to fit the caption. Widths the user drags are written back under the
 * column's caption.
 */
#include "gui/FrameList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "gui/FormDelete.h"
#include "gui/Guarded.h"
#include "gui/ProgressDelegate.h"
#include "gui/TaskListModel.h"
#include "gui/dmGlobal.h"
#include "tasks/AVConfiguration.h"
#include "tasks/AVTask.h"

namespace vc::gui {

namespace {

// Only local files count. A drag of two URLs, one of them remote, yields one name, which
// AcceptsDrop then takes without checking that it exists.
std::vector<std::string> droppedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

constexpr int CellPadding = 12;  // pixels the cell's margins take beside its text

// The list, with the hint painted over an empty viewport.
class TTaskTreeView final : public QTreeView {
 public:
  TTaskTreeView(std::function<QString()> hint, QWidget* parent) : QTreeView(parent), FHint(std::move(hint)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The rows are painted first and the hint over them. Hint is empty whenever rows exist, so it
    // only lands on an empty viewport.
    QTreeView::paintEvent(event);
    const QString hint = FHint();
    if (hint.isEmpty()) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, hint);
  }

 private:
  std::function<QString()> FHint;
};

bool isActive(const tasks::TAVTask* task) {
  return task->Status == tasks::TAVTaskStatus::stRunning || task->Status == tasks::TAVTaskStatus::stPaused;
}

// A waiting task is stopped too: it leaves the line.
bool isStoppable(const tasks::TAVTask* task) {
  return isActive(task) || task->Status == tasks::TAVTaskStatus::stWaiting;
}

}  // namespace

TFrameList::TFrameList(QMenu* taskMenu, QWidget* parent)
    : QWidget(parent), FModel(std::make_unique<TTaskListModel>(&TdmGlobal::ListImage)), FTaskMenu(taskMenu) {
  setObjectName(QStringLiteral("FrameList"));
  vstTaskList = new TTaskTreeView([this] { return Hint(); }, this);
  vstTaskList->setItemDelegate(new TProgressDelegate(vstTaskList));
  vstTaskList->setObjectName(QStringLiteral("vstTaskList"));
  vstTaskList->setRootIsDecorated(false);
  vstTaskList->setItemsExpandable(false);
  vstTaskList->setUniformRowHeights(true);
  vstTaskList->setAllColumnsShowFocus(true);
  vstTaskList->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstTaskList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstTaskList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstTaskList->setContextMenuPolicy(Qt::CustomContextMenu);
  vstTaskList->header()->setStretchLastSection(false);
  vstTaskList->setModel(FModel.get());
  // Key presses arrive at the view, while drag and drop events arrive at its viewport, so the
  // filter is installed on both.
  vstTaskList->installEventFilter(this);
  vstTaskList->viewport()->setAcceptDrops(true);
  vstTaskList->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(vstTaskList);

  FModel->OnColumnsChanged = [this] { applyColumnWidths(); };
  connect(vstTaskList->header(), &QHeaderView::sectionResized, this, [this](int column, int, int pixels) {
    // Resizes made by applyColumnWidths are skipped, so only widths the user sets are stored. The
    // width is keyed by the caption, so it follows the column wherever the node puts it.
    if (FApplyingWidths || column < 0 || column >= static_cast<int>(FModel->Columns().size())) return;
    tasks::Configuration().SetListColumnWidth(FModel->Columns()[static_cast<size_t>(column)].Header, pixels);
  });
  connect(vstTaskList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // The task passed is null when no row is current or the row holds no task.
    if (OnFocusChange) Guarded([&] { OnFocusChange(FocusedTask()); });
  });
  connect(vstTaskList, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // The position comes in viewport coordinates, hence the mapping through the viewport.
    if (FTaskMenu) FTaskMenu->popup(vstTaskList->viewport()->mapToGlobal(position));
  });
}

TFrameList::~TFrameList() = default;

tasks::ITaskListView& TFrameList::ListView() { return *FModel; }

tasks::TAVTask* TFrameList::FocusedTask() const {
  const QModelIndex current = vstTaskList->currentIndex();
  return current.isValid() ? dynamic_cast<tasks::TAVTask*>(FModel->Object(current.row())) : nullptr;
}

std::vector<tasks::TAVTask*> TFrameList::SelectedTasks() const {
  QModelIndexList rows = vstTaskList->selectionModel()->selectedRows();
  // selectedRows does not promise row order, so the rows are sorted before the tasks are read.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<tasks::TAVTask*> selected;
  for (const QModelIndex& row : rows)
    if (auto* task = dynamic_cast<tasks::TAVTask*>(FModel->Object(row.row()))) selected.push_back(task);
  return selected;
}

int TFrameList::SelectedCount() const { return static_cast<int>(vstTaskList->selectionModel()->selectedRows().size()); }

bool TFrameList::AnyActiveSelected() const {
  const auto selected = SelectedTasks();
  return std::any_of(selected.begin(), selected.end(), isStoppable);
}

void TFrameList::StopSelectedTasks() {
  for (tasks::TAVTask* task : SelectedTasks())
    if (isStoppable(task)) task->Stop();
}

void TFrameList::DeleteSelectedTasks() {
  if (SelectedCount() == 0) return;
  bool deleteSource = false;
  // These are the starting values of the dialog's two choices, which the dialog may change.
  bool deleteTarget = true;
  if (!ExecuteDeleteDialog(this, deleteSource, deleteTarget)) return;
  // The dialog ran an event loop: take the selection as it is now.
  tasks::DeleteOrStopTasks(SelectedTasks(), deleteSource, deleteTarget);
}

void TFrameList::SetProfileNames(const std::vector<std::string>& names) {
  // The width starts again from zero, so a shorter list narrows the widening and an empty list
  // removes it.
  FWidestProfileName = 0;
  for (const std::string& name : names)
    FWidestProfileName =
        std::max(FWidestProfileName, vstTaskList->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
  applyColumnWidths();
}

QString TFrameList::Hint() const {
  // There is no hint while rows exist, or when ShowsQueue is unset or returns false.
  if (FModel->rowCount() > 0 || !ShowsQueue || !ShowsQueue()) return {};
  return QStringLiteral("Drop a video file here or click New Conversion");
}

int TFrameList::fittingWidth(int column) const {
  const tasks::TListColumn& shown = FModel->Columns()[static_cast<size_t>(column)];
  // For example, a model width of 80, a caption needing 95 and a widest profile name of 140 pixels
  // give max(80, 95) = 95, then max(95, 140 + 12) = 152.
  int pixels = std::max(shown.Width, vstTaskList->header()->sectionSizeHint(column));
  if (shown.Header == "Target Profile" && FWidestProfileName > 0)
    pixels = std::max(pixels, FWidestProfileName + CellPadding);
  return pixels;
}

void TFrameList::applyColumnWidths() {
  const auto& columns = FModel->Columns();
  // The flag is set around the loop so that the sectionResized handler does not store these widths
  // as the user's.
  FApplyingWidths = true;
  for (size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    // A stored width wins even when it is narrower than the caption.
    vstTaskList->setColumnWidth(column,
                                tasks::Configuration().ListColumnWidth(columns[c].Header).value_or(fittingWidth(column)));
  }
  FApplyingWidths = false;
}

bool TFrameList::AcceptsDrop(const std::vector<std::string>& files) {
  const auto exists = [](const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
  };
  // An empty list is refused and one name is accepted unchecked. Several names must all exist, and
  // a name whose check reports an error counts as missing.
  return files.size() == 1 || (files.size() > 1 && std::all_of(files.begin(), files.end(), exists));
}

bool TFrameList::eventFilter(QObject* watched, QEvent* event) {
  // Delete is consumed with any modifiers and whatever the selection, so the view never handles it
  // itself.
  if (watched == vstTaskList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (SelectedCount() > 0) Guarded([this] { DeleteSelectedTasks(); });
    return true;
  }
  if (watched == vstTaskList && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    tasks::TAVTask* task = FocusedTask();
    // Space with a modifier, or Space on a task that is not running or paused, goes on to the
    // view's own handling.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && task && isActive(task)) {
      Guarded([task] {
        if (task->Status == tasks::TAVTaskStatus::stPaused)
          task->Resume();
        else
          task->Pause();
      });
      return true;
    }
  }
  if (watched == vstTaskList->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (AcceptsDrop(droppedFiles(drag->mimeData()))) {
          drag->setDropAction(Qt::LinkAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        // Returning true keeps the view's own drag handling out, whether the drag was accepted or
        // not.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto files = droppedFiles(drop->mimeData());
        if (!AcceptsDrop(files)) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::LinkAction);
        // The drop is accepted before OnFileDrop runs, using the names read once above.
        drop->accept();
        if (OnFileDrop) Guarded([&] { OnFileDrop(files); });
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vc::gui
