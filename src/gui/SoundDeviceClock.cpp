#include "gui/SoundDeviceClock.h"

#include <algorithm>

namespace vc::gui {

TSoundDeviceClock::TSoundDeviceClock(const preview::IReferenceClock* time)
    : FTime(time ? time : &FSteady), FSteadyAt(FTime->Now()) {}

int64_t TSoundDeviceClock::valueAt(int64_t steadyNow) const {
  const int64_t since = std::max<int64_t>(steadyNow - FSteadyAt, 0);
  return FAnchor + (FPlaying ? std::min(since, MaxRunOn) : since);
}

int64_t TSoundDeviceClock::Now() const {
  std::lock_guard lock(FLock);
  FLastValue = std::max(FLastValue, valueAt(FTime->Now()));
  return FLastValue;
}

void TSoundDeviceClock::Report(int64_t played, bool playing) { report(played, playing, FTime->Now()); }

void TSoundDeviceClock::report(int64_t played, bool playing, int64_t steadyNow) {
  std::lock_guard lock(FLock);
  // When the device was playing at the last report, its progress since moves the clock (a count
  // that went back, as after a restart or with estimates of what is still buffered, moves
  // nothing); otherwise the steady time does.
  FAnchor += FPlaying ? std::max<int64_t>(played - FLastPlayed, 0) : std::max<int64_t>(steadyNow - FSteadyAt, 0);
  FLastPlayed = FPlaying ? std::max(played, FLastPlayed) : played;
  FSteadyAt = steadyNow;
  FPlaying = playing;
}

void TSoundDeviceClock::Restarted() { Report(0, false); }

}  // namespace vc::gui
