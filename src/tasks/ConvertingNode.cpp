#include "tasks/ConvertingNode.h"

#include <algorithm>
#include <exception>

#include "base/PlatformActions.h"
#include "base/Prompts.h"
#include "media/StreamProtocol.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/PersistentManager.h"
#include "tasks/RunSlots.h"

namespace vc::tasks {

const std::vector<TListColumn>& QueueColumns() {
  static const std::vector<TListColumn> columns = {
      {"Source", 150},        {"Source Size", 100}, {"Target", 150},    {"Target Size", 100}, {"Target Profile", 100},
      {"Duration", 60},       {"Percent", 70},      {"Bitrate(kbs)", 70}, {"Left Time", 70},  {"Used Time", 70}};
  return columns;
}

TConvertingNode::~TConvertingNode() {
  // A run that ends while the others are destroyed must not start a waiting one.
  FClosing = true;
  FRetired.clear();
  ClearTasks();
}

void TConvertingNode::LoadTaskList(ITaskListView& list) {
  TNodeObject::LoadTaskList(list);
  ReapRetired();
  FileUnfiled();
  list.ClearRows();
  list.SetColumns(QueueColumns());
  std::exception_ptr failure;
  if (!FLoaded) {
    try {
      for (auto& task : TPersistentManager::LoadConvertingTask(*this)) admit(std::move(task));
      FLoaded = true;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  for (const auto& task : Tasks()) {
    task->ListView = &list;
    list.AddRow(*task);
  }
  if (failure) std::rethrow_exception(failure);
}

TConvertingTask& TConvertingNode::NewConversion(std::unique_ptr<TConversionSettings> settings) {
  ReapRetired();
  FileUnfiled();
  auto owned = std::make_unique<TConvertingTask>(std::move(settings), ListView);
  TConvertingTask& task = *owned;
  admit(std::move(owned));
  if (ListView && TreeView && TreeView->SelectedNode() == this) ListView->AddRow(task);
  try {
    task.Start();  // or waits for a place
  } catch (...) {
    // A title stream the conversion was to open goes with the task that never ran.
    media::DiscardUnopenedStream(task.Settings().SourceFile);
    task.DetachFromViews();
    TakeTask(task);
    throw;
  }
  // The row follows the start: the queue row stands for a conversion that runs or waits.
  TPersistentManager::NewDbTask(task);
  return task;
}

void TConvertingNode::FileUnfiled() {
  // Filing takes the task out of the list being walked: walk a copy.
  std::vector<TAVTask*> waiting;
  for (const auto& task : Tasks())
    if (task->IsUnfiled()) waiting.push_back(task.get());
  for (TAVTask* task : waiting) {
    try {
      task->FileAgain();
    } catch (const std::exception&) {
      return;  // still locked or read-only: the error was shown when the run ended
    }
  }
}

bool TConvertingNode::AnyRunning() const {
  return std::any_of(Tasks().begin(), Tasks().end(),
                     [](const auto& task) { return task->Status == TAVTaskStatus::stRunning; });
}

bool TConvertingNode::AnyWaiting() const { return WaitingCount() > 0; }

void TConvertingNode::SetConversionsAtOnce(int32_t setting) {
  FConversionsAtOnce = setting;
  StartWaiting();
}

int32_t TConvertingNode::ConversionsAtOnce() const {
  return FConversionsAtOnce.value_or(Configuration().PerformanceOptions.ConversionsAtOnce);
}

int TConvertingNode::Places() const { return RunSlots(ConversionsAtOnce(), ProcessorCount()); }

int TConvertingNode::RunningCount() const {
  return static_cast<int>(std::count_if(Tasks().begin(), Tasks().end(), [](const auto& task) {
    return (task->Status == TAVTaskStatus::stRunning || task->Status == TAVTaskStatus::stPaused) &&
           task->Converter().Busy();
  }));
}

int TConvertingNode::WaitingCount() const {
  return static_cast<int>(std::count_if(Tasks().begin(), Tasks().end(),
                                        [](const auto& task) { return task->Status == TAVTaskStatus::stWaiting; }));
}

bool TConvertingNode::HasFreePlace() const { return !AnyWaiting() && RunningCount() < Places(); }

int TConvertingNode::WaitingPlace(const TAVTask& task) const {
  if (task.Status != TAVTaskStatus::stWaiting || task.Holder() != this) return 0;
  return 1 + static_cast<int>(std::count_if(Tasks().begin(), Tasks().end(), [&](const auto& other) {
           return other->Status == TAVTaskStatus::stWaiting && other->WaitTicket < task.WaitTicket;
         }));
}

void TConvertingNode::StartWaiting() {
  if (FClosing) return;
  bool started = false;
  while (RunningCount() < Places()) {
    TConvertingTask* next = nullptr;
    for (const auto& task : Tasks())
      if (task->Status == TAVTaskStatus::stWaiting && (!next || task->WaitTicket < next->WaitTicket))
        next = dynamic_cast<TConvertingTask*>(task.get());
    if (!next) break;
    started = true;
    try {
      next->StartWaiting();
    } catch (const std::exception& e) {
      // The task stays in the queue, not running, with its row; the others still get their turn.
      next->Status = TAVTaskStatus::stError;
      base::Prompts().ShowError(e.what());
    }
  }
  if (started) RepaintWaiting();
}

void TConvertingNode::BeginBatchIfIdle() {
  if (RunningCount() > 0 || AnyWaiting()) return;
  FBatchDone = 0;
  FBatchStart = std::chrono::steady_clock::now();
}

TQueueProgress TConvertingNode::Progress() const {
  TQueueProgress progress;
  progress.Done = FBatchDone;
  double runningPercent = 0;  // the running runs' percentages added up
  for (const auto& task : Tasks()) {
    if (task->Status == TAVTaskStatus::stWaiting) {
      ++progress.Waiting;
    } else if ((task->Status == TAVTaskStatus::stRunning || task->Status == TAVTaskStatus::stPaused) &&
               task->Converter().Busy()) {
      ++progress.Running;
      runningPercent += task->Converter().Progress();
    }
  }
  const int total = progress.Done + progress.Running + progress.Waiting;
  if (total == 0) return progress;
  progress.Fraction = (progress.Done + runningPercent / 100) / total;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - FBatchStart).count();
  progress.SecondsLeft = BatchSecondsLeft(elapsed, progress.Fraction);
  return progress;
}

void TConvertingNode::RepaintWaiting() {
  if (!ListView || !TreeView || TreeView->SelectedNode() != this) return;
  for (const auto& task : Tasks())
    if (task->Status == TAVTaskStatus::stWaiting) ListView->RepaintRow(*task);
}

int TConvertingNode::RunThreadCount(const TAVTask& task, int stored) const {
  const int processors = ProcessorCount();
  // A count of the profile's own (1 for a single-threaded encoder) or the user's is kept.
  if (ConversionsAtOnce() != 0 || Configuration().PerformanceOptions.ThreadCount != 0 || stored != processors)
    return stored;
  const int waiting = WaitingCount() - (task.Status == TAVTaskStatus::stWaiting ? 1 : 0);
  const int together = std::min(Places(), RunningCount() + waiting + 1);
  return ThreadShare(processors, together);
}

void TConvertingNode::admit(std::unique_ptr<TAVTask> task) {
  task->OnEnded = [this](TAVTask& ended) { FileEnded(ended); };
  task->OnRunEnded = [this](TAVTask&) {
    ++FBatchDone;
    StartWaiting();
  };
  AddTask(std::move(task));
}

void TConvertingNode::FileEnded(TAVTask& task) {
  if (std::unique_ptr<TAVTask> owned = TakeTask(task)) {
    auto* shown = dynamic_cast<TConvertedNode*>(TreeView ? TreeView->SelectedNode() : nullptr);
    if (shown && shown->CategoryId == task.CategoryId()) {
      if (shown->ListView) task.ListView = shown->ListView;
      // The history lists the newest first: the row goes below those filed at the same time or later.
      const auto row = std::count_if(shown->Tasks().begin(), shown->Tasks().end(),
                                     [&](const auto& filed) { return filed->Date >= task.Date; });
      shown->AddTask(std::move(owned));
      if (task.ListView) task.ListView->InsertRow(task, static_cast<int>(row));
    } else {
      // Seen again when its category is next read from the database.
      task.DetachFromViews();
      Retire(std::move(owned));
    }
  }
  // The task leaves the queue: its next run, if any, is not this queue's.
  task.OnRunEnded = nullptr;
  if (Configuration().ShutdownWhenDone && !AnyRunning() && !AnyWaiting()) base::PlatformActions().ShutDown();
}

void TConvertingNode::Retire(std::unique_ptr<TAVTask> task) { FRetired.push_back(std::move(task)); }

void TConvertingNode::ReapRetired() {
  std::erase_if(FRetired, [](const auto& task) { return !task->Converter().Busy(); });
}

}  // namespace vc::tasks
