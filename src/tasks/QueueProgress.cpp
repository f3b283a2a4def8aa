/*
 * Derives the queue's remaining time and status-bar text from a TQueueProgress snapshot.
 */
#include "tasks/QueueProgress.h"

#include <cmath>

#include "base/Format.h"

namespace vc::tasks {

std::optional<int64_t> BatchSecondsLeft(double elapsedSeconds, double fraction) {
  // Negated comparisons also reject NaN: a fraction of 0 or NaN, or a negative or NaN elapsed
  // time, gives none.
  if (!(fraction > 0) || !(elapsedSeconds >= 0)) return std::nullopt;
  if (fraction >= 1) return 0;
  // Time so far is scaled by the share still to do: 60 s at 0.25 done gives 60 × 0.75 / 0.25 = 180
  // s.
  return static_cast<int64_t>(std::llround(elapsedSeconds * (1 - fraction) / fraction));
}

std::string QueueStatusText(const TQueueProgress& progress) {
  if (!progress.Busy() && progress.Done == 0) return {};
  std::string text = base::Format("Running: %d  Waiting: %d  Done: %d", progress.Running, progress.Waiting, progress.Done);
  // The time left appears only while busy and once an estimate exists.
  if (progress.Busy() && progress.SecondsLeft) text += "  Time left: " + base::TimeText(*progress.SecondsLeft);
  return text;
}

}  // namespace vc::tasks
