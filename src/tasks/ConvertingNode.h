#pragma once
// TConvertingNode: the "Converting" entry of the tree, holding the queue: running, paused, waiting
// and stopped conversions. One per run; the queue is read from the database the first time it is
// shown. At most "Conversions at once" runs hold a place at a time; a task started while every
// place is taken waits in line and starts, in the order it came, when a place comes free.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tasks/NodeObject.h"
#include "tasks/QueueProgress.h"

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

  // Admits a new conversion: the task joins the queue, starts or waits, and then gets its database
  // row.
  TConvertingTask& NewConversion(std::unique_ptr<TConversionSettings> settings);

  // The "Conversions at once" setting for this queue in place of the configuration's (the
  // terminal's --jobs): 0 Automatic, -1 Unlimited, 1..16. Starts the tasks the new limit lets run.
  void SetConversionsAtOnce(int32_t setting);
  // The setting that applies: the one set here, otherwise the configuration's.
  int32_t ConversionsAtOnce() const;
  // How many runs may hold a place at once (RunSlots of the setting).
  int Places() const;
  // Runs holding a place: running or paused tasks whose engine works. A stopped run gives its
  // place up at once, a paused one keeps it.
  int RunningCount() const;
  int WaitingCount() const;
  // Whether a task starting now may run: a place is free and no task waits before it.
  bool HasFreePlace() const;
  // A waiting task's place in line, 1 for the next to start; 0 when task does not wait here.
  int WaitingPlace(const TAVTask& task) const;
  // The ticket of a task joining the end of the line.
  uint64_t NextWaitTicket() { return ++FLastTicket; }
  // Starts waiting tasks, first come first, while places are free; a task whose run cannot start
  // stays in the queue not running, and the next one is tried.
  void StartWaiting();
  // A run starts or waits: when nothing ran or waited before, a new batch begins, its count of
  // runs done and its clock from zero.
  void BeginBatchIfIdle();
  // The current batch as a whole.
  TQueueProgress Progress() const;
  // Repaints the waiting tasks' rows (their places in line) when this entry is shown.
  void RepaintWaiting();
  // The codec threads of task's run starting now, its settings holding stored threads. Under the
  // Automatic limit with the configured count at 0 (the processor count), the cores are divided
  // among the runs that will run together: those running and, up to the limit, those waiting.
  // Otherwise stored.
  int RunThreadCount(const TAVTask& task, int stored) const;

  // Tries again to write the rows of the tasks that are done but not filed, and files those it
  // wrote. Runs whenever the queue is shown and before a new conversion is admitted; a database
  // that is still locked leaves the rest for the next time.
  void FileUnfiled();

  // True when some queue task has status stRunning.
  bool AnyRunning() const;
  // True when some queue task has status stWaiting.
  bool AnyWaiting() const;

  // Files a task whose run has ended and whose row is finished: into its category's entry when
  // that is the one shown, otherwise out of every list until its category is next read from the
  // database. Shuts the machine down when so configured and nothing runs or waits any more.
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
  std::optional<int32_t> FConversionsAtOnce;  // set for this queue alone
  uint64_t FLastTicket = 0;
  bool FClosing = false;
  int FBatchDone = 0;  // runs of the current batch that have ended
  std::chrono::steady_clock::time_point FBatchStart;
  std::vector<std::unique_ptr<TAVTask>> FRetired;
};

// The queue columns of the task list.
const std::vector<TListColumn>& QueueColumns();

}  // namespace vc::tasks
