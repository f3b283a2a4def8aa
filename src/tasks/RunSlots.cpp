/*
 * Turns the stored conversions-at-once setting and the core count into a run limit and a per-run
 * thread share.
 */
#include "tasks/RunSlots.h"

#include <algorithm>
#include <thread>

namespace vc::tasks {

int ProcessorCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when the count is unknown, which becomes 1.
  return processors > 0 ? static_cast<int>(processors) : 1;
}

int RunSlots(int32_t conversionsAtOnce, int processors) {
  if (conversionsAtOnce == -1) return RunSlotsUnlimited;
  if (conversionsAtOnce >= 1) return std::min(conversionsAtOnce, MaxConversionsAtOnce);
  return std::max(processors, 1);
}

// Integer division rounds down: 8 cores over 3 runs gives 2 threads each, and 2 cores over 4 runs
// gives 1.
int ThreadShare(int processors, int together) { return std::max(1, processors / std::max(together, 1)); }

}  // namespace vc::tasks
