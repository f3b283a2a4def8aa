#pragma once
// TAVTask: one conversion as the lists show it. It owns its settings and its engine, turns user
// commands into engine calls and database updates, and engine events into status changes, row
// repaints and log lines; when its engine completes it finishes its row, runs the completion
// actions and raises OnEnded, on which the entry holding it files it elsewhere.
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Strings.h"
#include "engine/AVConverter.h"
#include "tasks/ConversionSettings.h"
#include "tasks/NodeObject.h"
#include "tasks/RunOutcome.h"

namespace vc::tasks {

// stError is a task that does not run: stopped, failed, or a queue task of an earlier run.
// stWaiting is a queue task whose start waits for a free place under the queue's limit.
enum class TAVTaskStatus { stRunning = 0, stPaused = 1, stError = 2, stFinished = 3, stWaiting = 4 };

// The indices of the status images: the first five are the statuses' ordinals; a run that the
// user stopped has its own image beside the failed one's (stError).
enum TStatusImage { siRunning = 0, siPaused = 1, siFailed = 2, siFinished = 3, siWaiting = 4, siStopped = 5 };

class TAVTask : public TNodeObject {
 public:
  // Takes the settings; list is the task list the task's rows go to (null without views).
  TAVTask(std::unique_ptr<TConversionSettings> settings, ITaskListView* list);
  // Stops a running engine and waits for its worker first.
  ~TAVTask() override;

  static constexpr int MaxLogLines = 51;

  std::time_t Date = 0;  // completion time, seconds since the epoch; 0 = none
  TAVTaskStatus Status = TAVTaskStatus::stRunning;
  int64_t ID = 0;           // row of Conversions; 0 until the row is inserted
  // How the last run ended; a finished run alone has the status stFinished.
  TRunOutcome Outcome = TRunOutcome::Finished;
  // A queue row of an earlier run: its engine never ran in this process.
  bool LoadedFromDatabase = false;
  // The place in the queue's line while stWaiting: lower numbers started first; 0 when not waiting.
  uint64_t WaitTicket = 0;
  // Why the row's stored settings could not be read; empty for a sound task. A damaged task is
  // listed and can be deleted, but never started.
  std::string DamageReason;
  bool IsDamaged() const { return !DamageReason.empty(); }

  // Raised (and emptied) on the UI thread once the run has ended and its row is finished, while
  // the engine's worker still waits in its completion handler; the holding entry installs it to
  // file the task.
  std::function<void(TAVTask&)> OnEnded;
  // Raised on the UI thread after every run's end, filed or not, once OnEnded has been handled:
  // the queue hands the run's place to a waiting task. Kept for the next run.
  std::function<void(TAVTask&)> OnRunEnded;

  // The entry whose task list holds the task; null while no entry holds it. Kept by the entries.
  TNodeObject* Holder() const { return FHolder; }
  // The category the task is (to be) filed under. The settings hold it, so it is stored with them.
  int32_t CategoryId() const { return FSettings->CategoryId; }
  // A finished conversion listed in a history category.
  bool IsConverted() const;

  engine::TAVConverter& Converter() { return *FConverter; }
  const engine::TAVConverter& Converter() const { return *FConverter; }
  TConversionSettings& Settings() { return *FSettings; }
  const TConversionSettings& Settings() const { return *FSettings; }

  // The log, a copy taken under its lock: the engine's worker appends while the UI thread reads.
  base::TStrings Log() const;
  void SetLog(const base::TStrings& lines);
  // The log as stored: every line followed by CR LF.
  std::string LogText() const;

  // Runs the conversion (again). Refused (false) while the engine still works, for a task that is
  // running, waiting, finished, filed, damaged or done but not filed, and for a DVD task of an
  // earlier run. A paused task is resumed. In a queue whose places are all taken the task waits
  // (stWaiting) instead, and that counts as started.
  virtual bool Start() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  // Whether Start would run the task (the start action's state).
  bool CanStart() const;

  // The run has ended: copies the engine's duration and source size and the completion time into
  // the task, files it under the root category when its own is gone, and marks its row finished
  // (a task without a row gets a finished row). Raises the database's errors.
  void FinishRun();

  // Done but not filed: the run ended, but its history row could not be written (the database
  // stayed locked past its busy timeout, or is read-only). Such a task stays in its queue with
  // the status its run ended with and is never started again; its output file is kept.
  bool IsUnfiled() const { return FUnfiled; }
  // Writes the row of a task that is done but not filed, then files it (OnEnded). Raises the
  // database's errors, and the task stays as it was.
  void FileAgain();

  // Deletes the task's row, then the chosen files that exist (after a still working engine has
  // stopped), and destroys the task: it must not be used afterwards.
  void Delete(bool deleteSource, bool deleteTarget);
  // Empties the log and its column.
  void ClearLog();
  bool CanOpenSource() const;
  bool ConvertedIsValid() const;
  std::string GetTargetProfileText() const { return FSettings->Profile; }

  // TStatusImage of the status and, for a run that ended, of how it ended.
  int GetImageIndex() const override;
  void LoadTaskInfo(IInfoView& info, ILogListView& log) override;

  // Forgets the views, removing the task's row and log from them; the task stays alive.
  void DetachFromViews();

 protected:
  bool converterUsed() const { return FConverterUsed; }
  void markConverterUsed() { FConverterUsed = true; }
  // An engine runs one conversion: a run after that gets a fresh engine with the same handlers.
  void renewConverter();
  void clearLogLines();
  // Repaints the task's row when its entry is the one the list shows.
  void repaintRow();
  // Shows the log again when the log box shows this task and lines came in since.
  void refreshLogView(bool force = false);

 private:
  void connectEvents();
  void addLogLine(const std::string& text);
  void onLog(const std::string& text);
  void onProgress();
  void onComplete();
  void recordRunEnd();
  // The finished row, in the category that still exists.
  void writeFinishedRow();

  friend class TNodeObject;  // keeps FHolder
  TNodeObject* FHolder = nullptr;

  std::unique_ptr<TConversionSettings> FSettings;
  std::unique_ptr<engine::TAVConverter> FConverter;
  bool FConverterUsed = false;
  bool FStopHonoured = false;  // the engine stopped at the user's request during this run
  bool FUnfiled = false;

  mutable std::mutex FLogMutex;  // guards FLog
  base::TStrings FLog;
  std::atomic<bool> FLogChanged{false};
};

// The task list's "delete": from the last selected back to the first, stopped, waiting and
// finished tasks are deleted, running and paused ones are stopped (they then complete and are
// filed).
void DeleteOrStopTasks(const std::vector<TAVTask*>& selection, bool deleteSource, bool deleteTarget);

// The error shown when the history row of a run that ended could not be written.
std::string UnfiledTaskText(const std::string& targetFile, const std::string& reason);

// The log line of a task whose stored settings could not be read.
std::string DamagedTaskLogLine(int64_t rowId, const std::string& reason);

// The message when the title of a DVD task cannot be opened again to run it once more.
std::string DvdRerunRefusedText(const TConversionSettings& settings, const std::string& reason);

}  // namespace vc::tasks
