// The clock a sound output offers the preview graph: it follows the device while it plays, runs
// with the steady time otherwise, and never goes back.
#include <gtest/gtest.h>

#include "gui/SoundDeviceClock.h"

namespace vc::test {
namespace {

using gui::TSoundDeviceClock;
constexpr int64_t ms = preview::UnitsPerMillisecond;

struct TManualTime final : preview::IReferenceClock {
  int64_t Value = 0;
  int64_t Now() const override { return Value; }
};

TEST(SoundDeviceClock, FollowsThePlayingDeviceAndTheSteadyTimeOtherwise) {
  TManualTime time;
  TSoundDeviceClock clock(&time);
  // No device playing yet: the steady time.
  time.Value = 100 * ms;
  EXPECT_EQ(clock.Now(), 100 * ms);
  clock.Restarted();
  clock.Report(0, true);
  // The device played 80 ms while 100 ms passed: the clock moved 80 ms.
  time.Value = 200 * ms;
  clock.Report(80 * ms, true);
  EXPECT_EQ(clock.Now(), 180 * ms);
  // Between reports it runs on, at most a short while.
  time.Value = 230 * ms;
  EXPECT_EQ(clock.Now(), 210 * ms);
  time.Value = 1000 * ms;
  EXPECT_EQ(clock.Now(), 180 * ms + TSoundDeviceClock::MaxRunOn);
  // Paused device (it played 40 ms more): the steady time again, from where the device left it.
  clock.Report(120 * ms, false);
  EXPECT_EQ(clock.Now(), 180 * ms + TSoundDeviceClock::MaxRunOn);  // the last value handed out holds
  time.Value = 1200 * ms;
  EXPECT_EQ(clock.Now(), 420 * ms);
  // A device started anew counts from 0: the clock goes on, it does not jump.
  clock.Restarted();
  clock.Report(0, true);
  time.Value = 1300 * ms;
  clock.Report(90 * ms, true);
  EXPECT_EQ(clock.Now(), 510 * ms);
}

TEST(SoundDeviceClock, NeverRunsBackwards) {
  TManualTime time;
  TSoundDeviceClock clock(&time);
  clock.Report(0, true);
  time.Value = 100 * ms;
  clock.Report(100 * ms, true);
  time.Value = 160 * ms;
  const int64_t ahead = clock.Now();  // ran on 60 ms past the report
  EXPECT_EQ(ahead, 160 * ms);
  // The device reports less than the clock ran on, then a count that went back a little.
  clock.Report(120 * ms, true);
  EXPECT_EQ(clock.Now(), ahead);
  clock.Report(110 * ms, true);
  EXPECT_EQ(clock.Now(), ahead);
  time.Value = 200 * ms;
  clock.Report(170 * ms, true);
  EXPECT_EQ(clock.Now(), 170 * ms);
}

}  // namespace
}  // namespace vc::test
