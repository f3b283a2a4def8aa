#pragma once
// How many conversions the queue runs at once, and how a run shares the processor's cores.
#include <cstdint>

namespace vc::tasks {

// The processor's cores as the library reports them; at least 1.
int ProcessorCount();

// The conversions that may run at once for the stored "Conversions at once" setting: -1
// "Unlimited" gives RunSlotsUnlimited, 1..16 itself (more is 16), 0 "Automatic" and every other
// value processors (at least 1).
inline constexpr int RunSlotsUnlimited = 1 << 30;
inline constexpr int32_t MaxConversionsAtOnce = 16;
int RunSlots(int32_t conversionsAtOnce, int processors);

// The codec threads of one of together runs that share processors cores: the cores divided
// among them, at least 1.
int ThreadShare(int processors, int together);

}  // namespace vc::tasks
