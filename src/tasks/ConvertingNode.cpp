#include "tasks/ConvertingNode.h"

#include <algorithm>
#include <exception>

#include "base/PlatformActions.h"
#include "media/StreamProtocol.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/PersistentManager.h"

namespace vc::tasks {

const std::vector<TListColumn>& QueueColumns() {
  static const std::vector<TListColumn> columns = {
      {"Source", 150},        {"Source Size", 100}, {"Target", 150},    {"Target Size", 100}, {"Target Profile", 100},
      {"Duration", 60},       {"Percent", 70},      {"Bitrate(kbs)", 70}, {"Left Time", 70},  {"Used Time", 70}};
  return columns;
}

TConvertingNode::~TConvertingNode() {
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
    task.Start();
  } catch (...) {
    // A title stream the conversion was to open goes with the task that never ran.
    media::DiscardUnopenedStream(task.Settings().SourceFile);
    task.DetachFromViews();
    TakeTask(task);
    throw;
  }
  // The row follows the start: the queue row stands for a conversion that runs.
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

void TConvertingNode::admit(std::unique_ptr<TAVTask> task) {
  task->OnEnded = [this](TAVTask& ended) { FileEnded(ended); };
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
  if (Configuration().ShutdownWhenDone && !AnyRunning()) base::PlatformActions().ShutDown();
}

void TConvertingNode::Retire(std::unique_ptr<TAVTask> task) { FRetired.push_back(std::move(task)); }

void TConvertingNode::ReapRetired() {
  std::erase_if(FRetired, [](const auto& task) { return !task->Converter().Busy(); });
}

}  // namespace vc::tasks
