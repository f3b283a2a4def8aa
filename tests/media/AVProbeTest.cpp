// The media probe on small files made with the ffmpeg CLI: which streams it takes, the facts it
// records, and the files it refuses.
#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "media/AVProbe.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

using vc::media::TAVProbe;

namespace {

// A file made once per build folder by ffmpeg with the given arguments (inputs and encoding).
std::string fixture(const std::string& name, const std::string& arguments) {
  return vc::test::FfmpegFixture("probe", name, arguments);
}

const char* kPicture = "-f lavfi -i testsrc=size=160x120:rate=25";
const char* kTone = "-f lavfi -i sine=frequency=440:sample_rate=44100";

// Activates a probe on file; the probe is returned active.
void activate(TAVProbe& probe, const std::string& file) {
  probe.SetFileName(file);
  probe.SetActive(true);
  ASSERT_TRUE(probe.Active()) << file;
}

TEST(AVProbe, AudioOnlyFileHasAudioFactsAndEmptyVideoFacts) {
  TAVProbe probe;
  activate(probe, fixture("audio-only.mka", std::string(kTone) + " -t 1 -ac 2 -c:a mp2 -b:a 128k"));
  EXPECT_TRUE(probe.HasAudio());
  EXPECT_FALSE(probe.HasVideo());
  EXPECT_EQ(probe.AudioCodec(), "mp2");
  EXPECT_EQ(probe.SampleRate(), 44100);
  EXPECT_EQ(probe.Channels(), 2);
  EXPECT_EQ(probe.AudioBitrate(), 128000);  // the stream's own rate: mp2 has no fixed sample size
  EXPECT_EQ(probe.VideoCodec(), "");
  EXPECT_EQ(probe.Width(), 0);
  EXPECT_EQ(probe.Height(), 0);
  EXPECT_EQ(probe.VideoBitrate(), 0);
  EXPECT_EQ(probe.FrameRate(), 0);
}

TEST(AVProbe, OnlyTheFirstOfTwoVideoStreamsIsProbed) {
  TAVProbe probe;
  activate(probe, fixture("two-videos.mkv", std::string(kPicture) +
                                                " -f lavfi -i testsrc=size=320x240:rate=10 " + kTone +
                                                " -t 1 -map 0:v -map 1:v -map 2:a -c:v:0 mpeg4 -c:v:1 mjpeg -c:a mp2"));
  EXPECT_TRUE(probe.HasVideo());
  EXPECT_TRUE(probe.HasAudio());
  EXPECT_EQ(probe.VideoCodec(), "mpeg4");
  EXPECT_EQ(probe.Width(), 160);
  EXPECT_EQ(probe.Height(), 120);
  EXPECT_DOUBLE_EQ(probe.FrameRate(), 25.0);
  EXPECT_EQ(probe.AudioCodec(), "mp2");
}

TEST(AVProbe, PcmBitRateComesFromRateChannelsAndSampleSize) {
  struct TCase {
    std::string Name;
    std::string Encoding;
    int Rate;
    int Channels;
    int Bitrate;
  };
  const TCase cases[] = {
      {"s16-mono.wav", "-ar 22050 -ac 1 -c:a pcm_s16le", 22050, 1, 22050 * 16},
      {"u8-stereo.wav", "-ar 8000 -ac 2 -c:a pcm_u8", 8000, 2, 8000 * 2 * 8},
      {"s24-stereo.wav", "-ar 48000 -ac 2 -c:a pcm_s24le", 48000, 2, 48000 * 2 * 24},
  };
  for (const TCase& c : cases) {
    TAVProbe probe;
    activate(probe, fixture(c.Name, std::string(kTone) + " -t 0.5 " + c.Encoding));
    EXPECT_EQ(probe.SampleRate(), c.Rate) << c.Name;
    EXPECT_EQ(probe.Channels(), c.Channels) << c.Name;
    EXPECT_EQ(probe.AudioBitrate(), c.Bitrate) << c.Name;
    EXPECT_FALSE(probe.HasVideo()) << c.Name;
  }
}

TEST(AVProbe, AMissingFileLeavesItInactiveWithoutAnError) {
  TAVProbe probe;
  probe.SetFileName(std::string(VELOCAST_FIXTURE_DIR) + "/probe/no-such-file.avi");
  EXPECT_NO_THROW(probe.SetActive(true));
  EXPECT_FALSE(probe.Active());
  EXPECT_FALSE(probe.HasVideo());
  EXPECT_FALSE(probe.HasAudio());
}

TEST(AVProbe, ABrokenFileIsRefusedWithItsMessageAndTheProbeStaysUsable) {
  vc::test::TTempDir dir;
  const std::string broken = dir.File("broken.avi");
  vc::test::WriteFile(broken, std::string(5000, '\x5a'));
  TAVProbe probe;
  probe.SetFileName(broken);
  try {
    probe.SetActive(true);
    FAIL() << "a file of junk was accepted";
  } catch (const vc::base::EVelocastError& e) {
    EXPECT_STREQ(e.what(), "Error Opening File!");
  }
  EXPECT_FALSE(probe.Active());

  // The same probe then takes a good file; closing and closing again are quiet.
  activate(probe, fixture("s16-mono.wav", std::string(kTone) + " -t 0.5 -ar 22050 -ac 1 -c:a pcm_s16le"));
  probe.SetActive(true);
  EXPECT_TRUE(probe.Active());
  probe.SetActive(false);
  EXPECT_FALSE(probe.Active());
  EXPECT_NO_THROW(probe.SetActive(false));
}

TEST(AVProbe, AStreamWithoutADecoderIsRefusedNamingTheStream) {
  // A WAV file whose format tag names no codec the library knows.
  vc::test::TTempDir dir;
  std::string bytes = vc::test::ReadFile(fixture("s16-mono.wav", std::string(kTone) + " -t 0.5 -ar 22050 -ac 1 -c:a pcm_s16le"));
  ASSERT_EQ(bytes.substr(12, 4), "fmt ");
  bytes[20] = '\x34';
  bytes[21] = '\x12';
  const std::string unknown = dir.File("unknown.wav");
  vc::test::WriteFile(unknown, bytes);
  TAVProbe probe;
  probe.SetFileName(unknown);
  try {
    probe.SetActive(true);
    FAIL() << "a stream without a decoder was accepted";
  } catch (const vc::base::EVelocastError& e) {
    EXPECT_STREQ(e.what(), "Unsupported codec(id=0) for input stream 0");
  }
  EXPECT_FALSE(probe.Active());
}

}  // namespace
