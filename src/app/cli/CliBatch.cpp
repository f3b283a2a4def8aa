#include "app/cli/CliBatch.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/cli/CliQueue.h"
#include "base/AppPaths.h"
#include "base/Format.h"
#include "base/PlatformActions.h"
#include "base/Prompts.h"
#include "engine/AVConverter.h"
#include "engine/ImageSequenceName.h"
#include "tasks/AVConfiguration.h"
#include "tasks/AVTask.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConversionSettings.h"
#include "tasks/RunSlots.h"

namespace vc::cli {

namespace {

// While a batch runs, a task that ends between two files sees no task running, and would shut
// the machine down when that is configured: the batch holds the setting back (the terminal never
// saves the configuration) and shuts down once, when it has ended.
class TShutDownAtEnd final {
 public:
  TShutDownAtEnd() : FWanted(tasks::Configuration().ShutdownWhenDone) { tasks::Configuration().ShutdownWhenDone = false; }
  ~TShutDownAtEnd() { tasks::Configuration().ShutdownWhenDone = FWanted; }
  TShutDownAtEnd(const TShutDownAtEnd&) = delete;
  TShutDownAtEnd& operator=(const TShutDownAtEnd&) = delete;
  bool Wanted() const { return FWanted; }

 private:
  bool FWanted;
};

// Error boxes as the terminal's prompts show them, but printed above the batch's progress line
// instead of into it.
class TBatchPrompts final : public base::IPrompts {
 public:
  explicit TBatchPrompts(TBatchProgress& progress) : FProgress(progress) {}
  using base::IPrompts::AskYesNo;
  void ShowError(const std::string& text) override { FProgress.Line(stderr, "Error: " + text); }
  bool AskYesNo(const std::string& text, base::TAnswer preselected) override {
    FProgress.End();
    return FTerminal.AskYesNo(text, preselected);
  }

 private:
  TBatchProgress& FProgress;
  base::TTerminalPrompts FTerminal;
};

}  // namespace

int BatchJobLimit(int jobs, int conversionsAtOnce) {
  if (jobs > 0) return jobs;
  // The queue's own reading of the setting, so that both limits agree without --jobs.
  const int slots = tasks::RunSlots(conversionsAtOnce, tasks::ProcessorCount());
  return slots == tasks::RunSlotsUnlimited ? 0 : slots;
}

TCliBatch::TCliBatch(TCliQueue& queue, int limit) : FQueue(queue), FLimit(std::max(0, limit)) {}

TCliBatch::~TCliBatch() { FQueue.List().OnRepaint = nullptr; }

void TCliBatch::Add(std::unique_ptr<tasks::TConversionSettings> settings) {
  auto item = std::make_unique<TItem>();
  item->Source = settings->SourceFile;
  item->Target = engine::FirstWrittenFile(settings->TargetFile, settings->ConvertOptions.OutputFormat);
  item->Bytes = base::FileSize(item->Source);
  item->Settings = std::move(settings);
  FItems.push_back(std::move(item));
}

void TCliBatch::AddFailed(const std::string& source, const std::string& reason) {
  auto item = std::make_unique<TItem>();
  item->Source = source;
  item->State = TState::Failed;
  item->Reason = reason;
  FItems.push_back(std::move(item));
  ++FDone;
}

bool TCliBatch::roomForAnother() const { return FLimit == 0 || FRunning < FLimit; }

void TCliBatch::admitWhileRoom() {
  for (auto& item : FItems) {
    if (FStopping || !roomForAnother()) return;
    if (item->State == TState::Pending) admit(*item);
  }
}

void TCliBatch::admit(TItem& item) {
  try {
    item.Task = &FQueue.Admit(std::move(item.Settings));
  } catch (const std::exception& e) {
    ended(item, e.what(), false, true);
    return;
  }
  item.State = TState::Running;
  ++FRunning;
  watch(item);
}

void TCliBatch::watch(TItem& item) {
  tasks::TAVTask& task = *item.Task;
  auto& converter = task.Converter();
  auto stopped = std::make_shared<bool>(false);
  auto filed = std::make_shared<bool>(false);
  const auto taskStopped = converter.OnStopped;
  converter.OnStopped = [stopped, taskStopped](engine::TAVConverter& c) {
    *stopped = true;
    if (taskStopped) taskStopped(c);
  };
  const auto taskEnded = task.OnEnded;
  task.OnEnded = [filed, taskEnded](tasks::TAVTask& t) {
    *filed = true;
    if (taskEnded) taskEnded(t);
  };
  const auto taskComplete = converter.OnComplete;
  converter.OnComplete = [this, &item, &task, stopped, filed, taskEnded, taskComplete](engine::TAVConverter& c) {
    // The reason as the error box gives it: the library's last word follows the engine's.
    const std::string last = c.LastLogLine();
    const std::string errorText = c.ErrorText().empty() || last.empty() ? c.ErrorText() : c.ErrorText() + ": " + last;
    item.MediaSeconds = c.ConvertedDuration();
    // The task's own handler writes its row and files it (and may discard it): it is not
    // touched afterwards unless it stayed in the queue unfiled.
    if (taskComplete) taskComplete(c);
    if (!*filed) task.OnEnded = taskEnded;
    --FRunning;
    ended(item, errorText, *stopped, *filed);
    admitWhileRoom();
  };
}

void TCliBatch::ended(TItem& item, const std::string& errorText, bool stopped, bool filed) {
  item.Task = nullptr;
  ++FDone;
  if (!errorText.empty()) {
    item.State = TState::Failed;
    item.Reason = errorText;
    FProgress.Line(stdout, counter() + "Failed " + item.Source + ": " + errorText);
  } else if (stopped) {
    item.State = TState::Stopped;
    item.Reason = "stopped; " + item.Target + " holds what was converted until then";
    FProgress.Line(stdout, counter() + "Stopped " + item.Source);
  } else if (!filed) {
    item.State = TState::Failed;
    item.Reason = "converted to " + item.Target + ", but its history row could not be written";
    FProgress.Line(stdout, counter() + "Written " + item.Target + " (not filed in the history)");
  } else {
    item.State = TState::Converted;
    FProgress.Line(stdout, counter() + "Written " + item.Target);
  }
  FProgress.Show(figures(), true);
}

std::string TCliBatch::counter() const { return base::Format("[%d/%d] ", FDone, Count()); }

void TCliBatch::stopAll() {
  if (FStopping) return;
  FStopping = true;
  for (auto& item : FItems)
    if (item->Task) item->Task->Stop();
}

TBatchFigures TCliBatch::figures() const {
  TBatchFigures figures;
  figures.Done = FDone;
  figures.Total = Count();
  int64_t totalBytes = 0;
  for (const auto& item : FItems) totalBytes += item->Bytes;
  double weighted = 0;  // percent times weight
  for (const auto& item : FItems) {
    // Without sizes every file weighs the same.
    const double weight = totalBytes > 0 ? static_cast<double>(item->Bytes) / static_cast<double>(totalBytes)
                                         : 1.0 / std::max(1, Count());
    if (item->Task) {
      weighted += weight * item->Task->Converter().Progress();
      figures.MediaSeconds += item->Task->Converter().ConvertedDuration();
    } else if (item->State != TState::Pending) {
      weighted += weight * 100;
      figures.MediaSeconds += item->MediaSeconds;
    }
  }
  // Weights that add up to slightly less than one must not leave a finished batch at 99%.
  figures.Percent = FDone == Count() ? 100 : std::clamp(weighted, 0.0, 100.0);
  return figures;
}

int TCliBatch::Run() {
  TBatchPrompts prompts(FProgress);
  const base::TScopedService<base::IPrompts> promptsInstalled(base::PromptsService(), prompts);
  const TShutDownAtEnd shutDown;
  FQueue.List().OnRepaint = [this](const tasks::TNodeObject&) { FProgress.Show(figures()); };
  FProgress.Show(figures(), true);
  // Each end admits the next file (watch): the batch is done when nothing runs any more.
  admitWhileRoom();
  FQueue.Session().RunUntil([this] { return FRunning == 0; }, [this] { stopAll(); });
  FQueue.List().OnRepaint = nullptr;
  FProgress.End();
  const int status = summarise();
  // As the queue does when its last task ends.
  if (shutDown.Wanted() && !FQueue.Queue()->AnyRunning()) base::PlatformActions().ShutDown();
  return status;
}

int TCliBatch::summarise() {
  std::vector<const TItem*> missed;
  int converted = 0;
  for (const auto& item : FItems) {
    if (item->State == TState::Converted)
      ++converted;
    else
      missed.push_back(item.get());
  }
  std::printf("Converted %d of %d files\n", converted, Count());
  std::fflush(stdout);
  if (missed.empty()) return 0;
  std::fprintf(stderr, "%zu of %d files were not converted:\n", missed.size(), Count());
  for (const TItem* item : missed)
    std::fprintf(stderr, "  %s: %s\n", item->Source.c_str(),
                 item->State == TState::Pending ? "not started, the batch was stopped" : item->Reason.c_str());
  return FStopping ? 130 : 1;
}

}  // namespace vc::cli
