#pragma once
// The queue as a whole: how many runs run, wait and are done in the current batch, how far the
// batch has got and how long it still needs. The desktop's status bar and task bar entry show it.
#include <cstdint>
#include <optional>
#include <string>

namespace vc::tasks {

struct TQueueProgress {
  int Running = 0;   // running or paused runs
  int Waiting = 0;   // tasks waiting for a place
  int Done = 0;      // runs of the batch that have ended, however they ended
  double Fraction = 0;  // 0..1 of the batch: an ended run counts whole, a waiting one nothing
  std::optional<int64_t> SecondsLeft;  // s; none before anything has progressed
  // Whether a batch is under way: something runs or waits.
  bool Busy() const { return Running > 0 || Waiting > 0; }
};

// The batch's time left from the time it has taken so far (s) and the fraction done: what is left
// at the pace so far. None while nothing is done.
std::optional<int64_t> BatchSecondsLeft(double elapsedSeconds, double fraction);

// "Running: 2  Waiting: 3  Done: 5  Time left: 0:1:23" (the time as the task list shows times);
// empty when nothing runs, waits or has been done.
std::string QueueStatusText(const TQueueProgress& progress);

}  // namespace vc::tasks
