#pragma once
// How a conversion's run ended, as its history row keeps it.
#include <cstdint>

namespace vc::tasks {

// The stored values of the Outcome column; a row without one (NULL, or a database made before the
// column existed) ran to its end.
enum class TRunOutcome : int32_t { Finished = 0, Stopped = 1, Failed = 2 };

// The stored value read back: NULL is Finished; a value this program does not know is Failed, so
// an unknown end is never shown as a success.
TRunOutcome StoredOutcome(bool isNull, int64_t value);

}  // namespace vc::tasks
