#pragma once
// TConvertingNode: the "Converting" entry of the tree, holding the queue: running, paused and
// stopped conversions. One per run; the queue is read from the database the first time it is shown.
#include <memory>
#include <vector>

#include "tasks/NodeObject.h"

namespace vc::tasks {

class TConversionSettings;
class TConvertingTask;

class TConvertingNode final : public TNodeObject {
 public:
  TConvertingNode() = default;
  // Waits for the engines of the discarded tasks too. The rows of tasks that are done but not
  // filed are left to the scripts kept beside the database (TTaskDatabase::KeepUnfiledRow).
  ~TConvertingNode() override;

  std::string GetCaption(int) const override { return "Converting"; }
  int GetImageIndex() const override { return 0; }
  // Sets the queue columns and lists the queue; the first call of the run reads it from the
  // database. A database error leaves the queue unread, so the next call tries again.
  void LoadTaskList(ITaskListView& list) override;
  bool Loaded() const { return FLoaded; }

  // Admits a new conversion: the task joins the queue, starts, and then gets its database row.
  TConvertingTask& NewConversion(std::unique_ptr<TConversionSettings> settings);

  // Tries again to write the rows of the tasks that are done but not filed, and files those it
  // wrote. Runs whenever the queue is shown and before a new conversion is admitted; a database
  // that is still locked leaves the rest for the next time.
  void FileUnfiled();

  // True when some queue task has status stRunning.
  bool AnyRunning() const;

  // Files a task whose run has ended and whose row is finished: into its category's entry when
  // that is the one shown, otherwise out of every list until its category is next read from the
  // database. Shuts the machine down when so configured and nothing runs any more.
  void FileEnded(TAVTask& task);

  // A finished task that no list keeps. It is destroyed once its engine has ended: the completion
  // handler that discards it runs while that engine's worker waits for it.
  void Retire(std::unique_ptr<TAVTask> task);
  // Destroys the retired tasks whose engines have ended.
  void ReapRetired();

 private:
  // Holds task and makes it come back to FileEnded when its run ends.
  void admit(std::unique_ptr<TAVTask> task);

  bool FLoaded = false;
  std::vector<std::unique_ptr<TAVTask>> FRetired;
};

// The queue columns of the task list.
const std::vector<TListColumn>& QueueColumns();

}  // namespace vc::tasks
