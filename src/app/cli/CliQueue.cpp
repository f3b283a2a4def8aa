/*
 * Backs the task tree with views that keep nodes and rows in memory and print them, and runs queue
 * tasks to their end on the terminal. Admit, Start and PrintTasks select a node in the tree before
 * using it. waitFor wraps the converter's completion and stop handlers and the task's ended
 * handler, each chaining to the one it replaces. It then runs the session until completion, while
 * the list view's Watched row routes repaints of the waited-for task to the display.
 */
#include "app/cli/CliQueue.h"

#include <algorithm>
#include <cstdio>

#include "app/cli/RunConversion.h"
#include "tasks/AVTask.h"
#include "tasks/ConvertingTask.h"
#include "tasks/ConversionSettings.h"

namespace vc::cli {

void TCliTreeView::AddNode(tasks::TNodeObject& node, tasks::TNodeObject* parent) {
  FEntries.push_back({&node, parent});
}

void TCliTreeView::RemoveNode(const tasks::TNodeObject& node) {
  // The node and everything below it.
  std::vector<const tasks::TNodeObject*> gone{&node};
  for (const auto& e : FEntries)
    if (std::find(gone.begin(), gone.end(), e.Parent) != gone.end()) gone.push_back(e.Node);
  std::erase_if(FEntries, [&](const TEntry& e) { return std::find(gone.begin(), gone.end(), e.Node) != gone.end(); });
  // A selection inside the removed subtree is cleared, so SelectedNode never returns a removed
  // node.
  if (std::find(gone.begin(), gone.end(), FSelected) != gone.end()) FSelected = nullptr;
}

void TCliListView::DeleteRow(const tasks::TNodeObject& object) {
  std::erase(FRows, &object);
  if (Watched == &object) Watched = nullptr;
}

void TCliListView::RepaintRow(const tasks::TNodeObject& object) {
  if (&object == Watched && OnWatchedRepaint) OnWatchedRepaint();
  if (OnRepaint) OnRepaint(object);
}

void TCliListView::Print() const {
  // The row identifier leads, so a queue task can be named to start it again.
  std::printf("ID");
  for (const auto& column : FColumns) std::printf("\t%s", column.Header.c_str());
  std::printf("\n");
  for (auto* row : FRows) {
    const auto* task = dynamic_cast<const tasks::TAVTask*>(row);
    // Rows that are not tasks print 0 as their identifier.
    std::printf("%lld", task ? static_cast<long long>(task->ID) : 0LL);
    for (size_t c = 0; c < FColumns.size(); ++c) std::printf("\t%s", row->GetCaption(static_cast<int>(c)).c_str());
    std::printf("\n");
  }
}

TCliQueue::TCliQueue() : FTree(FTreeView, FListView) { FTree.Build(); }

TCliQueue::~TCliQueue() = default;

int TCliQueue::waitFor(tasks::TAVTask& task) {
  // The task's own completion handler files it (and may discard it): note what the exit status
  // needs before handing on, and never touch the task afterwards.
  const std::string targetFile = task.Settings().TargetFile;
  bool completed = false;
  bool stopped = false;
  std::string errorText;
  auto& converter = task.Converter();
  const auto taskComplete = converter.OnComplete;
  const auto taskStopped = converter.OnStopped;
  converter.OnStopped = [&, taskStopped](engine::TAVConverter& c) {
    stopped = true;
    if (taskStopped) taskStopped(c);
  };
  // Records the error and draws the final state before chaining, since the chained handler may
  // file away and discard the task.
  converter.OnComplete = [&, taskComplete](engine::TAVConverter& c) {
    errorText = c.ErrorText();
    if (errorText.empty()) FSession.Display().Show(c);
    FSession.Display().End();
    completed = true;
    if (taskComplete) taskComplete(c);
  };
  // The task raises OnEnded once its row is written; a run whose row could not be written is
  // done but not filed, and its exit status says so.
  bool filed = false;
  const auto taskEnded = task.OnEnded;
  task.OnEnded = [&filed, taskEnded](tasks::TAVTask& ended) {
    filed = true;
    if (taskEnded) taskEnded(ended);
  };
  FListView.Watched = &task;
  // Repaints after completion are ignored, so the display is not drawn again after End.
  FListView.OnWatchedRepaint = [&] {
    if (!completed) FSession.Display().Show(converter);
  };
  // Returns once the completion handler sets completed; the second callback is the stop the
  // session performs on Ctrl+C.
  FSession.RunUntil([&] { return completed; }, [&] { task.Stop(); });
  FListView.Watched = nullptr;
  FListView.OnWatchedRepaint = nullptr;
  if (!filed) {
    // Still in the queue: its handler must not point at this frame's flag any more.
    task.OnEnded = taskEnded;
    return 1;
  }
  return ConversionExitStatus(targetFile, errorText, stopped);
}

const tasks::TConvertingNode* TCliQueue::Queue() {
  FTree.Select(FTree.ConvertingNode());
  return FTree.ConvertingNode();
}

int TCliQueue::Convert(std::unique_ptr<tasks::TConversionSettings> settings) { return waitFor(Admit(std::move(settings))); }

tasks::TAVTask& TCliQueue::Admit(std::unique_ptr<tasks::TConversionSettings> settings) {
  FTree.Select(FTree.ConvertingNode());
  return FTree.ConvertingNode()->NewConversion(std::move(settings));
}

int TCliQueue::Start(int64_t id) {
  FTree.Select(FTree.ConvertingNode());
  for (const auto& task : FTree.ConvertingNode()->Tasks()) {
    if (task->ID != id) continue;
    if (task->IsDamaged()) {
      std::fprintf(stderr, "Task %lld cannot be started: its stored settings cannot be read: %s\n",
                   static_cast<long long>(id), task->DamageReason.c_str());
      return 1;
    }
    // Either refusal, by CanStart or by Start itself, gives the same message and status 1.
    if (!task->CanStart() || !task->Start()) {
      std::fprintf(stderr, "Task %lld cannot be started now.\n", static_cast<long long>(id));
      return 1;
    }
    std::printf("Converting %s to %s\n", task->Settings().SourceFile.c_str(), task->Settings().TargetFile.c_str());
    return waitFor(*task);
  }
  std::fprintf(stderr, "The queue holds no task %lld; 'velocast-cli tasks' lists it.\n", static_cast<long long>(id));
  return 1;
}

int TCliQueue::PrintTasks(int categoryId) {
  tasks::TNodeObject* node = FTree.ConvertingNode();
  // A negative categoryId means the queue itself; any other value must name an existing category.
  if (categoryId >= 0) {
    node = Category(categoryId);
    if (!node) {
      std::fprintf(stderr, "There is no category %d; 'velocast-cli categories' lists them.\n", categoryId);
      return 1;
    }
  }
  FTree.Select(node);
  FListView.Print();
  return 0;
}

void TCliQueue::PrintCategories() const {
  // Depth counts parent links upward through the entries: a category under P, with P under a root
  // entry, has depth 2 and is indented by 4 spaces.
  auto depth = [&](const tasks::TNodeObject* node) {
    int d = 0;
    for (const tasks::TNodeObject* p = node; p;) {
      const auto it = std::find_if(FTreeView.Entries().begin(), FTreeView.Entries().end(),
                                   [&](const TCliTreeView::TEntry& e) { return e.Node == p; });
      p = it == FTreeView.Entries().end() ? nullptr : it->Parent;
      if (p) ++d;
    }
    return d;
  };
  for (const auto& e : FTreeView.Entries()) {
    // Entries that are not TConvertedNode are skipped.
    const auto* category = dynamic_cast<const tasks::TConvertedNode*>(e.Node);
    if (!category) continue;
    std::printf("%d\t%s%s\t%s\n", category->CategoryId, std::string(static_cast<size_t>(depth(e.Node)) * 2, ' ').c_str(),
                category->Category.c_str(), category->Folder.c_str());
  }
}

}  // namespace vc::cli
