#pragma once
// TSoundDeviceClock: the reference clock a sound output keeps. While the device plays, the clock
// follows what it reports as played (so pictures keep pace with the sound); between reports it
// runs on with the steady clock for at most a short while, and while the device does not play
// (paused, starved, stopped, failed) it runs with the steady clock alone, as a graph needs a clock
// that always moves. It never runs backwards. Now() may be called from any thread.
#include <cstdint>
#include <mutex>

#include "preview/ReferenceClock.h"

namespace vc::gui {

class TSoundDeviceClock final : public preview::IReferenceClock {
 public:
  // time: the steady time the clock runs with (the steady clock itself unless given; not owned).
  explicit TSoundDeviceClock(const preview::IReferenceClock* time = nullptr);

  int64_t Now() const override;  // 100 ns
  // played: the device's count of played sound (100 ns) since it was last started; playing: the
  // device is taking sound now.
  void Report(int64_t played, bool playing);
  // The device was started anew: its count begins at 0 again.
  void Restarted();

  // Longest run on the steady clock past a report while the device plays (100 ns).
  static constexpr int64_t MaxRunOn = 60 * preview::UnitsPerMillisecond;

 private:
  int64_t valueAt(int64_t steadyNow) const;  // under FLock
  void report(int64_t played, bool playing, int64_t steadyNow);

  preview::TSteadyClock FSteady;
  const preview::IReferenceClock* FTime;  // FSteady unless given
  mutable std::mutex FLock;
  int64_t FAnchor = 0;       // clock value at the last report, 100 ns
  int64_t FSteadyAt = 0;     // steady time of the last report, 100 ns
  int64_t FLastPlayed = 0;   // device count at the last report, 100 ns
  bool FPlaying = false;
  mutable int64_t FLastValue = 0;  // the highest value handed out
};

}  // namespace vc::gui
