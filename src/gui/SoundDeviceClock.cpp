#include "gui/SoundDeviceClock.h"

#include <algorithm>

namespace vc::gui {

TSoundDeviceClock::TSoundDeviceClock() : FSteadyAt(FSteady.Now()) {}

int64_t TSoundDeviceClock::valueAt(int64_t steadyNow) const {
  const int64_t since = std::max<int64_t>(steadyNow - FSteadyAt, 0);
  return FAnchor + (FPlaying ? std::min(since, MaxRunOn) : since);
}

int64_t TSoundDeviceClock::Now() const {
  std::lock_guard lock(FLock);
  FLastValue = std::max(FLastValue, valueAt(FSteady.Now()));
  return FLastValue;
}

void TSoundDeviceClock::Report(int64_t played, bool playing) { Report(played, playing, FSteady.Now()); }

void TSoundDeviceClock::Report(int64_t played, bool playing, int64_t steadyNow) {
  std::lock_guard lock(FLock);
  // While the device played since the last report, its progress moves the clock (a count that
  // went back a little, as estimates of what is still buffered do, moves nothing); otherwise the
  // steady clock did.
  const bool devicePlayed = FPlaying && playing;
  FAnchor += devicePlayed ? std::max<int64_t>(played - FLastPlayed, 0) : std::max<int64_t>(steadyNow - FSteadyAt, 0);
  FLastPlayed = devicePlayed ? std::max(played, FLastPlayed) : played;
  FSteadyAt = steadyNow;
  FPlaying = playing;
}

void TSoundDeviceClock::Restarted() { Report(0, false); }

}  // namespace vc::gui
