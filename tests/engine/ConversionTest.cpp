// Whole conversions of generated fixtures, checked with ffprobe and decoded samples and pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EngineTestSupport.h"
#include "support/Decode.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;
using engine::TAVConverter;

namespace {

// Each test gets a queue dispatcher, installed as the dispatcher service for the test's lifetime,
// a prompt recorder whose Errors the tests read, and a temporary folder for outputs. Dispatcher is
// declared before DispatcherInstalled, so it is built before it is installed and is destroyed
// after the installation ends.
class ConversionTest : public ::testing::Test {
 protected:

  // Forwards to RunToEnd with this fixture's dispatcher, so calls the converter posts are served
  // on the test thread while it waits; onProgress runs inside each progress event.
  TRunRecord Run(TAVConverter& converter, const std::function<void(TAVConverter&)>& onProgress = {}) {
    return RunToEnd(converter, Dispatcher, onProgress);
  }

  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

// Mean absolute difference per byte of two grey pictures. Unequal or empty buffers give 1e9, so
// any "less than" check fails. The uint8_t values are promoted to int before subtracting, so 13 -
// 16 is -3, not a wrapped value. Example: {10, 20} against {13, 16} gives (3 + 4) / 2 = 3.5.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

}  // namespace

// Re-encodes av.mp4 to mpeg4 and aac at 640x360 and 800 kb/s. The run must finish with one
// completion, no stop and no prompt, and the converter must end Idle at 100 %. The probed streams
// must keep the input's timing.
TEST_F(ConversionTest, ReencodesVideoAndAudioIntoMp4AtANewSize) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("out.mp4");
  TAVConverter converter;
  SetFiles(converter, input, output);
  converter.ConvertOptions().VideoOptions.EncoderVideoCodecName = "mpeg4";
  converter.ConvertOptions().AudioOptions.EncoderAudioCodecName = "aac";
  converter.ConvertOptions().VideoOptions.FrameWidth = 640;
  converter.ConvertOptions().VideoOptions.FrameHeight = 360;
  converter.ConvertOptions().VideoOptions.Bitrate = 800000;
  // A frame rate in the options is replaced by the input's.
  converter.ConvertOptions().VideoOptions.FrameRate.num = 30000;
  converter.ConvertOptions().VideoOptions.FrameRate.den = 1001;
  const TRunRecord run = Run(converter);

  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_TRUE(Prompts.Errors.empty());
  EXPECT_EQ(run.Completed, 1);
  EXPECT_EQ(run.Stopped, 0);
  EXPECT_GE(run.Progress, 1);
  // The completion event must be the last one recorded.
  EXPECT_EQ(run.Events.back(), "complete");
  EXPECT_EQ(converter.State(), engine::TConverterState::Idle);
  EXPECT_EQ(converter.Progress(), 100);

  const TProbe in(input);
  const TProbe out(output);
  ASSERT_TRUE(out.Ok());
  ASSERT_EQ(out.StreamCount(), 2);
  EXPECT_EQ(out.Stream(0, "codec_type"), "video");
  EXPECT_EQ(out.Stream(0, "codec_name"), "mpeg4");
  EXPECT_EQ(out.Stream(0, "width"), "640");
  EXPECT_EQ(out.Stream(0, "height"), "360");
  EXPECT_EQ(out.Stream(0, "r_frame_rate"), "25/1");
  // 0.04 s is one frame at 25 fps. An equal packet count means no frame was dropped or repeated.
  EXPECT_NEAR(out.StreamNumber(0, "duration"), in.StreamNumber(0, "duration"), 0.04);
  EXPECT_EQ(out.Stream(0, "nb_read_packets"), in.Stream(0, "nb_read_packets"));
  EXPECT_EQ(out.Stream(1, "codec_type"), "audio");
  EXPECT_EQ(out.Stream(1, "codec_name"), "aac");
  EXPECT_EQ(out.Stream(1, "sample_rate"), "48000");
  EXPECT_NEAR(out.StreamNumber(1, "duration"), in.StreamNumber(1, "duration"), 0.05);
  EXPECT_TRUE(DecodesCleanly(output));

  // The pictures are the input's, scaled.
  EXPECT_LT(meanDifference(DecodeGrey(input, 3.0, 160, 120), DecodeGrey(output, 3.0, 160, 120)), 6.0);
  // The sound is the input's tone at its level.
  auto peakOf = [](const std::vector<int16_t>& samples) {
    // Looks at sample indices 96000 to 191999 and stops early on a shorter buffer, so the start of
    // the stream is skipped.
    int peak = 0;
    for (size_t i = 2 * 48000; i < 4 * 48000 && i < samples.size(); ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  };
  const auto samples = DecodeSamples(output);
  // 2 × 48000 × 15 = 1,440,000. Checking this first makes sure peakOf's window lies inside the
  // output.
  ASSERT_GT(samples.size(), 2u * 48000 * 15);
  EXPECT_NEAR(peakOf(samples), peakOf(DecodeSamples(input)), 200);
}

// With both streams copied into Matroska, the codecs and the packet counts must stay as they were
// in the input.
TEST_F(ConversionTest, CopiesStreamsIntoMatroskaPacketForPacket) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("copy.mkv");
  TAVConverter converter;
  SetFiles(converter, input, output);
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  converter.ConvertOptions().AudioOptions.AudioStreamCopy = true;
  Run(converter);
  EXPECT_EQ(converter.ErrorText(), "");

  const TProbe in(input);
  const TProbe out(output);
  ASSERT_EQ(out.StreamCount(), 2);
  // ffprobe reports the Matroska demuxer under the name "matroska,webm".
  EXPECT_EQ(out.Get("format.format_name"), "matroska,webm");
  EXPECT_EQ(out.Stream(0, "codec_name"), "mpeg4");
  EXPECT_EQ(out.Stream(1, "codec_name"), "aac");
  // The fixture starts with a key frame, so every packet is copied.
  EXPECT_EQ(out.Stream(0, "nb_read_packets"), in.Stream(0, "nb_read_packets"));
  EXPECT_EQ(out.Stream(1, "nb_read_packets"), in.Stream(1, "nb_read_packets"));
  EXPECT_TRUE(DecodesCleanly(output));
}

// The times are in µs: start at 10 s and keep 5 s. Both streams must last 5 s and start at 0. 125
// packets is 5 s × 25 fps.
TEST_F(ConversionTest, StartTimeAndRecordingTimeCutAPieceStartingAtZero) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("cut.mp4");
  TAVConverter converter;
  SetFiles(converter, input, output);
  converter.ConvertOptions().StartTime = 10000000;
  converter.ConvertOptions().RecordingTime = 5000000;
  Run(converter);
  EXPECT_EQ(converter.ErrorText(), "");

  const TProbe out(output);
  ASSERT_EQ(out.StreamCount(), 2);
  EXPECT_NEAR(out.StreamNumber(0, "duration"), 5.0, 0.05);
  EXPECT_NEAR(out.StreamNumber(1, "duration"), 5.0, 0.05);
  EXPECT_LT(std::fabs(out.StreamNumber(0, "start_time")), 0.05);
  EXPECT_EQ(out.Stream(0, "nb_read_packets"), "125");
  // Its first picture is the input's picture at 10 s.
  EXPECT_LT(meanDifference(DecodeGrey(input, 10.0, 160, 120), DecodeGrey(output, 0.0, 160, 120)), 6.0);
  // The picture at 9 s must differ, so a cut one second early fails.
  EXPECT_GT(meanDifference(DecodeGrey(input, 9.0, 160, 120), DecodeGrey(output, 0.0, 160, 120)), 6.0);
  EXPECT_EQ(converter.Progress(), 100);
}

// Each case disables one stream kind. The output is named only-video.mkv or only-audio.mkv, and it
// must hold one stream of the kept kind lasting the fixture's 16 s.
TEST_F(ConversionTest, DisabledStreamKindsAreLeftOut) {
  struct TCase {
    bool NoAudio;
    bool NoVideo;
    const char* Kept;
  } cases[] = {{true, false, "video"}, {false, true, "audio"}};
  for (const auto& c : cases) {
    const std::string output = Dir.File(std::string("only-") + c.Kept + ".mkv");
    TAVConverter converter;
    SetFiles(converter, EngineFixture("av.mp4"), output);
    converter.ConvertOptions().AudioOptions.AudioDisable = c.NoAudio;
    converter.ConvertOptions().VideoOptions.VideoDisable = c.NoVideo;
    Run(converter);
    EXPECT_EQ(converter.ErrorText(), "");
    const TProbe out(output);
    ASSERT_EQ(out.StreamCount(), 1) << c.Kept;
    EXPECT_EQ(out.Stream(0, "codec_type"), c.Kept);
    EXPECT_NEAR(out.FormatNumber("duration"), 16.0, 0.1) << c.Kept;
  }
}

// Resamples to 44.1 kHz mono with video disabled. No encoder is named, yet the test expects aac in
// the .m4a file.
TEST_F(ConversionTest, ResamplesToAnotherRateAndMixesDownToMono) {
  const std::string output = Dir.File("mono.m4a");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().AudioOptions.AudioSampleRate = 44100;
  converter.ConvertOptions().AudioOptions.AudioChannels = 1;
  converter.ConvertOptions().VideoOptions.VideoDisable = true;
  Run(converter);
  EXPECT_EQ(converter.ErrorText(), "");
  const TProbe out(output);
  ASSERT_EQ(out.StreamCount(), 1);
  EXPECT_EQ(out.Stream(0, "codec_name"), "aac");
  EXPECT_EQ(out.Stream(0, "sample_rate"), "44100");
  EXPECT_EQ(out.Stream(0, "channels"), "1");
  EXPECT_NEAR(out.StreamNumber(0, "duration"), 16.0, 0.05);
  const auto samples = DecodeSamples(output);
  // 16 × 44100 = 705,600 samples, within 2205 (0.05 s).
  ASSERT_NEAR(static_cast<double>(samples.size()), 16.0 * 44100, 44100 * 0.05);
  // Still the 440 Hz tone: count the rising zero crossings of one second.
  int crossings = 0;
  // The loop covers the samples from 4 s to 5 s. A 440 Hz sine rises through zero once per period,
  // so it gives 440 crossings, ±2.
  for (size_t i = 44100 * 4 + 1; i < 44100 * 5; ++i) crossings += samples[i - 1] < 0 && samples[i] >= 0;
  EXPECT_NEAR(crossings, 440, 2);
}

// Each output sample must equal clamp((x × v + 128) >> 8). The +128 rounds halves up. Example: v =
// 128, x = 1000 gives 128128 >> 8 = 500. With v = 512, x = 20000 gives 40000, clamped to 32767.
TEST_F(ConversionTest, VolumeScalesEverySampleByTheIntegerRule) {
  struct TCase {
    const char* Fixture;
    int Volume;
  } cases[] = {{"tone.wav", 128}, {"loud.wav", 512}};
  for (const auto& c : cases) {
    const std::string input = EngineFixture(c.Fixture);
    const std::string output = Dir.File("volume-" + std::to_string(c.Volume) + ".wav");
    TAVConverter converter;
    SetFiles(converter, input, output);
    converter.ConvertOptions().AudioOptions.AudioVolume = c.Volume;
    Run(converter);
    EXPECT_EQ(converter.ErrorText(), "");
    const auto in = DecodeSamples(input);
    const auto out = DecodeSamples(output);
    ASSERT_EQ(in.size(), out.size()) << c.Fixture;
    int mismatches = 0;
    int clipped = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const int expected = std::clamp((in[i] * c.Volume + 128) >> 8, -32768, 32767);
      mismatches += out[i] != expected;
      // This counts samples at full scale. loud.wav doubled must clip at least 1000 of them, which
      // shows the clamp is really used.
      clipped += std::abs(out[i]) >= 32767;
    }
    EXPECT_EQ(mismatches, 0) << c.Fixture;
    if (c.Volume == 512) {
      EXPECT_GT(clipped, 1000);
    }
  }
}

// Stops the run from inside the progress handler once 3 s are converted. The test expects a
// stopped event followed by completion, and a playable file shorter than the input's 16 s.
TEST_F(ConversionTest, AStopDuringTheLoopLeavesAShorterCompleteFile) {
  const std::string output = Dir.File("stopped.mp4");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().VideoOptions.FrameWidth = 640;
  converter.ConvertOptions().VideoOptions.FrameHeight = 480;
  const TRunRecord run = Run(converter, [](TAVConverter& c) {
    // Stop is called again on any later progress event, and the test still expects a single
    // stopped event.
    if (c.ConvertedDuration() >= 3.0) c.Stop();
  });
  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_EQ(run.Stopped, 1);
  ASSERT_GE(run.Events.size(), 2u);
  EXPECT_EQ(run.Events[run.Events.size() - 2], "stopped");
  EXPECT_EQ(run.Events.back(), "complete");
  const TProbe out(output);
  ASSERT_EQ(out.StreamCount(), 2);
  const double duration = out.FormatNumber("duration");
  EXPECT_GE(duration, 2.9);
  EXPECT_LT(duration, 15.0);
  EXPECT_TRUE(DecodesCleanly(output));
}
