#pragma once
// A batch of conversions on the terminal: each file a task of the queue, filed into the history
// like a single conversion, at most a limit of them running at once, the next admitted as one
// ends; one progress line for the batch, one line per file that ends, and a summary naming each
// file that was not converted and why.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/BatchProgress.h"

namespace vc::tasks {
class TAVTask;
class TConversionSettings;
}  // namespace vc::tasks

namespace vc::cli {

class TCliQueue;

// The conversions a batch runs at once: jobs when given (above 0), otherwise the configured
// "conversions at once" (0 = the processor count, -1 = no limit, N = N). 0 means no limit.
int BatchJobLimit(int jobs, int conversionsAtOnce);

class TCliBatch final {
 public:
  // limit: conversions at once, 0 for no limit.
  TCliBatch(TCliQueue& queue, int limit);
  ~TCliBatch();
  TCliBatch(const TCliBatch&) = delete;
  TCliBatch& operator=(const TCliBatch&) = delete;

  // A file to convert, in the order they are to start.
  void Add(std::unique_ptr<tasks::TConversionSettings> settings);
  // A file that could not be made a conversion: it counts as failed, for reason.
  void AddFailed(const std::string& source, const std::string& reason);
  int Count() const { return static_cast<int>(FItems.size()); }

  // Converts the files; returns the exit status: 0 when every file converted, 130 when Ctrl+C
  // stopped the batch, otherwise 1.
  int Run();

 private:
  enum class TState { Pending, Running, Converted, Failed, Stopped };
  struct TItem {
    std::string Source;
    std::string Target;  // the file written (the first of an image sequence)
    int64_t Bytes = 0;   // the source's size, its weight in the batch's percent
    std::unique_ptr<tasks::TConversionSettings> Settings;  // until admitted
    tasks::TAVTask* Task = nullptr;  // while it runs; the queue owns it
    TState State = TState::Pending;
    std::string Reason;  // why it was not converted
    double MediaSeconds = 0;  // s converted, once it has ended
  };

  // Whether the batch may start another conversion now. The one place the batch's limit is
  // applied: a queue that holds tasks back by its own limit would be given them all at once.
  bool roomForAnother() const;
  void admitWhileRoom();
  void admit(TItem& item);
  // Hooks the task's completion: the outcome is noted before the task files itself away, and
  // the next file admitted after.
  void watch(TItem& item);
  void ended(TItem& item, const std::string& errorText, bool stopped, bool filed);
  void stopAll();
  TBatchFigures figures() const;
  int summarise();
  std::string counter() const;

  TCliQueue& FQueue;
  int FLimit;  // 0 = no limit
  std::vector<std::unique_ptr<TItem>> FItems;  // stable addresses: completion handlers keep them
  int FRunning = 0;  // admitted and not yet completed
  int FDone = 0;
  bool FStopping = false;
  TBatchProgress FProgress;
};

}  // namespace vc::cli
