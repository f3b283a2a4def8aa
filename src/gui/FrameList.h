#pragma once
// TFrameList: the task list of the entry selected in the tree, one row per task with the node's
// columns and the status image in the first column; full-row multiple selection, the Delete key,
// Space to pause or resume the focused task, the task menu and the file drop. Progress shows as a
// bar; columns are at least as wide as their captions and keep the widths the user gives them
// across runs; an empty queue says how to begin.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tasks/TaskViews.h"

class QTreeView;
class QMenu;

namespace vc::tasks {
class TAVTask;
class TNodeObject;
}  // namespace vc::tasks

namespace vc::gui {

class TTaskListModel;

class TFrameList final : public QWidget {
 public:
  explicit TFrameList(QMenu* taskMenu, QWidget* parent = nullptr);
  ~TFrameList() override;

  tasks::ITaskListView& ListView();
  TTaskListModel& Model() { return *FModel; }

  // The task of the focused row; null when none.
  tasks::TAVTask* FocusedTask() const;
  // The tasks of the selected rows, in row order.
  std::vector<tasks::TAVTask*> SelectedTasks() const;
  int SelectedCount() const;
  // Some selected task is running, paused or waiting.
  bool AnyActiveSelected() const;
  // Stop on every selected task that runs, is paused or waits.
  void StopSelectedTasks();
  // Asks with the delete dialog, then deletes the stopped and finished selected tasks and stops
  // the running and paused ones.
  void DeleteSelectedTasks();
  // Whether a drag may drop: one name, as the wizard says whether it is a source; or several,
  // each a file or folder that exists (a batch).
  static bool AcceptsDrop(const std::vector<std::string>& files);
  // Texts the "Target Profile" column is made wide enough for (the built-in profiles' names).
  void SetProfileNames(const std::vector<std::string>& names);
  // The hint drawn in the list, empty when none is drawn: only an empty queue has one.
  QString Hint() const;

  // Whether the list shows the queue (rather than a history category).
  std::function<bool()> ShowsQueue;

  // The focused row changed to task (null when none).
  std::function<void(tasks::TAVTask* task)> OnFocusChange;
  // Files or folders were dropped on the list.
  std::function<void(const std::vector<std::string>& files)> OnFileDrop;

  QTreeView* vstTaskList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives each column its stored width, or the node's width widened to fit its caption.
  void applyColumnWidths();
  int fittingWidth(int column) const;

  std::unique_ptr<TTaskListModel> FModel;
  QMenu* FTaskMenu;
  int FWidestProfileName = 0;  // pixels
  bool FApplyingWidths = false;  // the widths being set are not the user's
};

}  // namespace vc::gui
