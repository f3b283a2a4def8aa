#pragma once
// Time texts of the preview panel: the whole seconds a marked slider position stands for, and the
// position and duration in the status bar.
#include <QString>
#include <cstdint>

namespace vc::gui {

// Milliseconds to whole seconds, to the nearest, halves to the even second (2500 gives 2, 3500
// gives 4).
int64_t RoundedSeconds(int64_t milliseconds);

// Milliseconds to the nearest tenth of a second: "m:ss.t" below an hour, "h:mm:ss.t" from one
// on (2480 gives "0:02.5").
QString TenthsText(int64_t milliseconds);

// Milliseconds as a time of day (whole days dropped) in the system's long time format, without
// a time zone (a length has none).
QString LongTimeText(int64_t milliseconds);

}  // namespace vc::gui
