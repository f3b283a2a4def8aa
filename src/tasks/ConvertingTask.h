#pragma once
// TConvertingTask: the task every conversion becomes, in the queue and in the history alike. It
// runs its settings on its engine and gives the cells of its row.
#include "tasks/AVTask.h"

namespace vc::tasks {

class TConvertingTask final : public TAVTask {
 public:
  using TAVTask::TAVTask;

  // Queue rows (IsConverted() false): Source, Source Size, Target, Target Size, Target Profile,
  // Duration, Percent ("Done, not filed" for a task whose row could not be written, "Waiting (N)"
  // for the N-th task in the queue's line), Bitrate(kbs),
  // Left Time, Used Time. History rows: Source, Source Size,
  // Target, Target Size, Target Profile, Duration, Date, Result. Other columns are empty. A damaged task's
  // Source says why its settings could not be read.
  std::string GetCaption(int column) const override;
  std::string GetStatusHint() const override;

  bool Start() override;
  void Pause() override;
  void Resume() override;
  // A running or paused run is stopped (it then ends and is filed); a waiting task leaves the
  // line and stays in the queue, not running.
  void Stop() override;

  // Starts a waiting task now, whatever the limit: the queue's call when a place is free. False
  // (and stError) when the run cannot start.
  bool StartWaiting();

 private:
  // The run itself, the limit passed.
  bool run();
  std::string sourceCaption() const;
  std::string queueCaption(int column) const;
  std::string historyCaption(int column) const;
  // 1 for the next task to start; 0 when not waiting in a queue.
  int waitingPlace() const;
};

}  // namespace vc::tasks
