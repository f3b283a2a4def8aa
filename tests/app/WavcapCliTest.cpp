// velocast-cli convert from the sound capture: two seconds of the default capture device into
// an MP3 file.
#include <gtest/gtest.h>

#include "support/CaptureDevice.h"
#include "support/Probe.h"
#include "support/TestSupport.h"

using namespace vc::test;

TEST(WavcapCliTest, ConvertRecordsTwoSecondsFromTheDefaultDevice) {
  // At a sound card's pace, so the recording takes the two seconds it records; the device holds
  // 2.5 s of sound (44,100 16-bit samples a second), so the end of the recording is --end's, not
  // the sound's.
  TTestCaptureDevice device(TestSoundSamples(44100 * 5 / 2), TTestCaptureDevice::TPace::RealTime);
  TTempDir dir;
  TTempDir config;
  const std::string target = dir.File("voice.mp3");
  std::string out;
  const int rc = RunCommand(device.Environment() + "XDG_CONFIG_HOME=" + config.Path() + " " + VELOCAST_CLI_PATH +
                                " convert --input-format wavcap --profile \"MP3 Audio\" -o " + target + " --end 2 default 2>&1",
                            &out);
  ASSERT_EQ(rc, 0) << out;
  const TProbe probe(target);
  ASSERT_TRUE(probe.Ok()) << target;
  EXPECT_EQ(probe.Stream(0, "codec_name"), "mp3");
  EXPECT_NEAR(probe.FormatNumber("duration"), 2.0, 0.1);
}
