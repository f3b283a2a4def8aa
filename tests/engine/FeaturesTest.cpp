// Sync methods, frame limits, two-pass encoding, filter chains, subtitles, bitstream filters,
// chapters, metadata and the report numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "EngineTestSupport.h"
#include "engine/VideoPath.h"
#include "support/Decode.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;
using engine::TAVConverter;

namespace {

// Fixture for the engine tests. It installs the queue dispatcher as the dispatcher service while
// the fixture lives, records the prompts the converter raises, and gives each test its own
// temporary directory for outputs.
class FeaturesTest : public ::testing::Test {
 protected:
  // Runs the converter to its end through the fixture's dispatcher. Non-empty error text fails the
  // test without stopping it, so the caller can still check the returned run record and the output
  // file.
  TRunRecord Run(TAVConverter& converter) {
    TRunRecord run = RunToEnd(converter, Dispatcher);
    EXPECT_EQ(converter.ErrorText(), "");
    return run;
  }
  // Members are built in declaration order and destroyed in reverse. Dispatcher must stay above
  // DispatcherInstalled, which holds a reference to it, so the dispatcher outlives its
  // installation.
  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

}  // namespace

// Drives VideoFrameCopies directly, without a file. Each case gives a sync method, the
// variable-rate flag, the picture's time in encoder ticks and the output clock before the call. It
// expects the number of copies and the clock afterwards. For method 2 at 10.7 the clock moves from
// 10 to 11, but for method 1 at 12.4 it stays at 10 while two copies come out.
TEST(VideoSyncTest, CopiesFollowTheSyncMethod) {
  struct TCase {
    int Method;
    bool VariableRate;
    double SyncTime;     // encoder ticks
    int64_t SyncOpts;    // before
    int Copies;
    int64_t SyncOptsAfter;
  } cases[] = {
      {1, false, 10.0, 10, 1, 10},   // on time
      {1, false, 12.4, 10, 2, 10},   // 2.4 ticks late: encoded twice
      {1, false, 8.8, 10, 0, 10},    // 1.2 ticks early: dropped
      {1, false, 11.0, 10, 1, 10},   // within 1.1: once
      {2, false, 10.7, 10, 1, 11},   // drop-only: a late picture moves the clock
      {2, false, 15.0, 10, 1, 15},   // never duplicated
      {2, false, 9.3, 10, 0, 10},    // 0.7 early: dropped
      {-1, true, 15.0, 10, 1, 15},   // automatic with a variable-rate format: drop-only
      {-1, false, 12.4, 10, 2, 10},  // automatic otherwise: constant rate
      {0, false, 7.6, 10, 1, 8},     // pass-through: the clock follows the picture
  };
  for (const auto& c : cases) {
    // A fresh copy per case is needed because VideoFrameCopies updates the clock through this
    // reference, and the second expectation reads it back.
    int64_t syncOpts = c.SyncOpts;
    EXPECT_EQ(engine::VideoFrameCopies(c.SyncTime, syncOpts, c.Method, c.VariableRate), c.Copies)
        << c.Method << " " << c.SyncTime;
    EXPECT_EQ(syncOpts, c.SyncOptsAfter) << c.Method << " " << c.SyncTime;
  }
}

// Converts the variable-rate fixture once per method. Constant rate (1) fills the gaps, giving
// about 98 packets, while drop-only (2) and pass-through (0) keep 80. All three must keep the 4 s
// duration, so filling changes the packet count but not the length.
TEST_F(FeaturesTest, VideoSyncMethodsFillOrKeepTheGapsOfAVariableRateInput) {
  struct TCase {
    int Method;
    int Frames;
  } cases[] = {{1, 98}, {2, 80}, {0, 80}};
  for (const auto& c : cases) {
    const std::string output = Dir.File("sync" + std::to_string(c.Method) + ".mp4");
    TAVConverter converter;
    SetFiles(converter, EngineFixture("vfr.mkv"), output);
    converter.ConvertOptions().VideoOptions.VideoSyncMethod = c.Method;
    Run(converter);
    const TProbe out(output);
    // ffprobe reports counts as text, hence stoi; the ±1 allows one picture of rounding at either
    // end.
    EXPECT_NEAR(std::stoi(out.Stream(0, "nb_read_packets")), c.Frames, 1) << c.Method;
    EXPECT_NEAR(out.StreamNumber(0, "duration"), 4.0, 0.1) << c.Method;
  }
}

// In late.mkv the sound begins 0.5 s after the pictures, as the method-0 case shows. PCM output
// lets the decoded samples be checked one by one. The video is stream-copied so that only the
// audio passes through an encoder.
TEST_F(FeaturesTest, AudioSyncPadsAudioThatStartsLateWithSilence) {
  struct TCase {
    int Method;
    double AudioStart;  // s, in the output
  } cases[] = {{1, 0.0}, {0, 0.5}};
  for (const auto& c : cases) {
    const std::string output = Dir.File("late" + std::to_string(c.Method) + ".mkv");
    TAVConverter converter;
    SetFiles(converter, EngineFixture("late.mkv"), output);
    converter.ConvertOptions().AudioOptions.AudioSyncMethod = c.Method;
    converter.ConvertOptions().AudioOptions.EncoderAudioCodecName = "pcm_s16le";
    converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
    Run(converter);
    const TProbe out(output);
    ASSERT_EQ(out.StreamCount(), 2);
    EXPECT_NEAR(out.StreamNumber(1, "start_time"), c.AudioStart, 0.03) << c.Method;
    if (c.Method == 1) {
      // 0.5 s of silence, then the tone.
      const auto samples = DecodeSamples(output, 1);
      ASSERT_GT(samples.size(), 48000u);
      int loudBefore = 0, loudAfter = 0;
      for (size_t i = 0; i < 23000; ++i) loudBefore += std::abs(samples[i]) > 100;
      for (size_t i = 25000; i < 48000; ++i) loudAfter += std::abs(samples[i]) > 100;
      EXPECT_EQ(loudBefore, 0);
      EXPECT_GT(loudAfter, 10000);
      EXPECT_NEAR(static_cast<double>(samples.size()) / 48000, 6.0, 0.05);
    }
  }
}

// Capping at 100 pictures must stop the whole conversion. The same source gives 400 packets in the
// two-pass test, so a duration under 5 s shows that the audio stopped too.
TEST_F(FeaturesTest, MaxFramesEndsTheConversionAfterThatManyPictures) {
  const std::string output = Dir.File("max.mp4");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().VideoOptions.MaxFrames = 100;
  Run(converter);
  const TProbe out(output);
  EXPECT_EQ(out.Stream(0, "nb_read_packets"), "100");
  EXPECT_LT(out.FormatNumber("duration"), 5.0);
}

// The statistics file ffmpeg2pass-0.log is found relative to the working directory. That is why
// the directory is switched to the temporary one for both passes: pass 1 writes the file and pass
// 2 reads it. More than 300 lines for 400 pictures checks that the file is per-frame and not a
// stub.
TEST_F(FeaturesTest, TwoPassEncodingWritesThenReadsTheStatisticsFile) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(Dir.Path());
  for (int pass = 1; pass <= 2; ++pass) {
    TAVConverter converter;
    SetFiles(converter, EngineFixture("av.mp4"), Dir.File("pass" + std::to_string(pass) + ".mp4"));
    converter.ConvertOptions().AudioOptions.AudioDisable = true;
    converter.ConvertOptions().VideoOptions.EncoderVideoCodecName = "mpeg4";
    converter.ConvertOptions().VideoOptions.Bitrate = 200000;
    converter.ConvertOptions().VideoOptions.SetPass(pass);
    Run(converter);
    if (pass == 1) {
      const std::string stats = ReadFile(Dir.File("ffmpeg2pass-0.log"));
      EXPECT_GT(std::count(stats.begin(), stats.end(), '\n'), 300) << "one line per frame";
    }
  }
  // The previous working directory is restored before probing, so later tests run from where they
  // started.
  std::filesystem::current_path(previous);
  const TProbe out(Dir.File("pass2.mp4"));
  EXPECT_EQ(out.Stream(0, "nb_read_packets"), "400");
  // The second pass must hit the 200000 b/s target within 20 per cent, which only holds if it used
  // the statistics.
  EXPECT_NEAR(out.StreamNumber(0, "bit_rate"), 200000, 40000);
}

// The filter runs after scaling to 160x120. Both files are decoded to grey at the same point and
// size, and each output row y is compared with input row 119 - y. The mean error per pixel must
// stay under 8, and the unflipped comparison must be at least twice worse, so an output left
// unflipped fails.
TEST_F(FeaturesTest, AFilterChainRunsBetweenScalerAndSink) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("vflip.mp4");
  TAVConverter converter;
  SetFiles(converter, input, output);
  converter.ConvertOptions().FilterOptions.VideoFilters = "vflip";
  converter.ConvertOptions().VideoOptions.FrameWidth = 160;
  converter.ConvertOptions().VideoOptions.FrameHeight = 120;
  Run(converter);
  const auto in = DecodeGrey(input, 2.0, 160, 120);
  const auto out = DecodeGrey(output, 2.0, 160, 120);
  ASSERT_EQ(in.size(), out.size());
  double flipped = 0, straight = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      flipped += std::abs(out[static_cast<size_t>(y * 160 + x)] - in[static_cast<size_t>((119 - y) * 160 + x)]);
      straight += std::abs(out[static_cast<size_t>(y * 160 + x)] - in[static_cast<size_t>(y * 160 + x)]);
    }
  EXPECT_LT(flipped / (160 * 120), 8.0);
  EXPECT_GT(straight, flipped * 2);
}

// DVB subtitles are bitmaps with no duration. Each subtitle becomes a packet that shows it and a
// packet that clears it, so 4 packets mean 2 subtitles. pts[2] is the second subtitle's show
// packet, 2 s after the first.
TEST_F(FeaturesTest, DvbSubtitlesGiveAShowAndAClearPacketPerSubtitle) {
  const std::string output = Dir.File("dvb.ts");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("subs.mkv"), output);
  converter.ConvertOptions().SubtitleOptions.SubtitleCodecName = "dvbsub";
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  Run(converter);
  const TProbe out(output);
  ASSERT_EQ(out.StreamCount(), 2);
  EXPECT_EQ(out.Stream(1, "codec_name"), "dvb_subtitle");
  EXPECT_EQ(out.Stream(1, "nb_read_packets"), "4");
  // The second packet of the first subtitle comes when it ends, one second after the first.
  std::vector<double> pts;
  std::istringstream lines(ProbeCsv(output, "-select_streams s -show_entries packet=pts_time"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) pts.push_back(std::stod(line));
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_NEAR(pts[1] - pts[0], 1.0, 0.05);
  EXPECT_NEAR(pts[2] - pts[0], 2.0, 0.05);
}

namespace {

// 8 s of pictures with a single key frame, so that a start anywhere reads from 0 s, and text
// subtitles at 0.5-1.5, 2-3, 3-4 and 5-6 s.
std::string textSubtitleClip() {
  // The doubled backslashes reach the shell as \n inside printf's single-quoted format, which
  // printf turns into newlines. At 25 pictures per second, 8 s is 200 pictures, so -g 1000 leaves
  // only the first one a key frame.
  const std::string srt =
      "1\\n00:00:00,500 --> 00:00:01,500\\nOne\\n\\n2\\n00:00:02,000 --> 00:00:03,000\\nTwo\\n\\n"
      "3\\n00:00:03,000 --> 00:00:04,000\\nThree\\n\\n4\\n00:00:05,000 --> 00:00:06,000\\nFour\\n\\n";
  return CachedFixture("engine", "text-subs.mkv",
                       "printf '" + srt + "' > subs.srt && " + kFfmpeg +
                           "-f lavfi -i testsrc2=size=160x120:rate=25:duration=8 -i subs.srt -c:v mpeg4 -q:v 5 -g 1000 "
                           "-c:s srt -f matroska \"$OUT\"");
}

// The subtitle packets of a file: start and duration in s, one pair per line.
std::string subtitlePackets(const std::string& file) {
  // ProbeCsv gives one "pts_time,duration_time" line per packet, so the whole string can be
  // compared at once.
  return ProbeCsv(file, "-select_streams s -show_entries packet=pts_time,duration_time");
}

}  // namespace

// The start is in microseconds: 3500000 is 3.5 s. Subtitles 1 (0.5-1.5 s) and 2 (2-3 s) end before
// it and are dropped. Subtitle 3 (3-4 s) is cut to 3.5-4 s and shifted to 0.0 with 0.5 s left.
// Subtitle 4 (5-6 s) becomes 1.5 s with 1.0 s. The file then runs 8 - 3.5 = 4.5 s.
TEST_F(FeaturesTest, ACopiedSubtitleThatEndsBeforeTheStartIsDropped) {
  const std::string output = Dir.File("subs-from-3.5.mkv");
  TAVConverter converter;
  SetFiles(converter, textSubtitleClip(), output);
  converter.ConvertOptions().StartTime = 3500000;
  converter.ConvertOptions().SubtitleOptions.SubtitleStreamCopy = true;
  Run(converter);
  // The one shown across the start keeps its last half second; the file's clock starts at 0 s.
  EXPECT_EQ(subtitlePackets(output), "0.000000,0.500000\n1.500000,1.000000\n");
  EXPECT_NEAR(std::stod(ProbeCsv(output, "-select_streams v -show_entries stream=start_time")), 0.0, 0.001);
  EXPECT_NEAR(ProbeDuration(output), 4.5, 0.1);
}

// Three cases encode the SRT clip to subrip, ass and mov_text, and the fourth takes mov_text back
// to subrip. Each output is checked three ways: its codec, its packet timing against an ffmpeg
// conversion of the same input, and whether ffmpeg can read all four texts back out of it.
TEST_F(FeaturesTest, TextSubtitlesAreReencoded) {
  // Text encoders need the decoder's subtitle header (the ASS styles) when they open.
  const std::string movText = FfmpegFixture("engine", "mov-text.mp4",
                                            "-i " + ShellQuoted(textSubtitleClip()) + " -c:v copy -c:s mov_text -f mp4");
  struct TCase {
    std::string Input;
    std::string Output;
    std::string Codec;
  } cases[] = {
      {textSubtitleClip(), "subrip.mkv", "subrip"},
      {textSubtitleClip(), "ass.mkv", "ass"},
      {textSubtitleClip(), "mov_text.mp4", "mov_text"},
      {movText, "from-mov-text.mkv", "subrip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Output);
    const std::string output = Dir.File(c.Output);
    TAVConverter converter;
    SetFiles(converter, c.Input, output);
    converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
    converter.ConvertOptions().SubtitleOptions.SubtitleCodecName = c.Codec;
    Run(converter);
    const TProbe out(output);
    // StreamOfType is negative when no subtitle stream exists, which ends this case before the
    // lookups below.
    const int stream = out.StreamOfType("subtitle");
    ASSERT_GE(stream, 0);
    EXPECT_EQ(out.Stream(stream, "codec_name"), c.Codec);
    // Timed as the ffmpeg program times them (MP4 fills the gaps with empty samples).
    const std::string oracle = Dir.File("oracle-" + c.Output);
    // std::system returns 0 when the shell command succeeds, so a failing oracle conversion stops
    // this case.
    ASSERT_EQ(std::system((std::string(kFfmpeg) + "-i " + ShellQuoted(c.Input) + " -c:v copy -c:s " + c.Codec + " " +
                           ShellQuoted(oracle)).c_str()),
              0);
    EXPECT_EQ(subtitlePackets(output), subtitlePackets(oracle));
    // The ffmpeg program reads the texts back.
    const std::string srt = Dir.File(c.Output + ".srt");
    ASSERT_EQ(std::system((std::string(kFfmpeg) + "-i " + ShellQuoted(output) + " -map 0:s " + ShellQuoted(srt)).c_str()), 0);
    std::ifstream read(srt);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    for (const char* word : {"One", "Two", "Three", "Four"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

// An unknown filter name produces exactly one error prompt with this text. The run still has no
// error text, since Run checks it, and the valid filter after the bad one is still applied.
TEST_F(FeaturesTest, BitstreamFiltersRunInOrderAndABadNameIsReported) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("bsf.mkv");
  TAVConverter converter;
  SetFiles(converter, input, output);
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  converter.ConvertOptions().AudioOptions.AudioDisable = true;
  converter.ConvertOptions().MuxerOptions.VideoBitstreamFilters.Add("nosuchfilter");
  converter.ConvertOptions().MuxerOptions.VideoBitstreamFilters.Add("dump_extra");
  Run(converter);
  ASSERT_EQ(Prompts.Errors.size(), 1u);
  EXPECT_EQ(Prompts.Errors[0], "Invalid BitstreamFilter nosuchfilter");
  // dump_extra puts the stream's headers in front of every key frame.
  const std::string firstPacketSize = "-select_streams v -show_entries packet=size -read_intervals %+#1";
  const int inSize = std::stoi(ProbeCsv(input, firstPacketSize));
  const int outSize = std::stoi(ProbeCsv(output, firstPacketSize));
  const int extra = std::stoi(ProbeCsv(input, "-select_streams v -show_entries stream=extradata_size"));
  ASSERT_GT(extra, 0);
  EXPECT_EQ(outSize, inSize + extra);
}

// Start and length are in microseconds: the input range is 2 s to 10 s. The chapters must come out
// shifted onto the output clock, which starts at 0, and clipped so that none extends past 8 s.
TEST_F(FeaturesTest, ChaptersAreCopiedAndTrimmedToTheConvertedRange) {
  const std::string output = Dir.File("chapters.mkv");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("chapters.mkv"), output);
  converter.ConvertOptions().StartTime = 2000000;
  converter.ConvertOptions().RecordingTime = 8000000;
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  converter.ConvertOptions().AudioOptions.AudioStreamCopy = true;
  Run(converter);
  const std::string text = ProbeCsv(output, "-show_chapters -show_entries chapter=start_time,end_time");
  EXPECT_EQ(text, "0.000000,2.000000,Chapter 1\n2.000000,6.000000,Chapter 2\n6.000000,8.000000,Chapter 3\n");
}

// Each metadata entry is a "key=value" line. The expectations show the comment tag read back under
// the name COMMENT. Stream 0 is the video and stream 1 the audio, each with its own three-letter
// language.
TEST_F(FeaturesTest, MetadataLinesAndLanguagesAreWritten) {
  const std::string output = Dir.File("meta.mkv");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().MetaData.Add("title=Velocast test");
  converter.ConvertOptions().MetaData.Add("comment=converted");
  converter.ConvertOptions().VideoOptions.VideoLanguage = "eng";
  converter.ConvertOptions().AudioOptions.AudioLanguage = "fre";
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  converter.ConvertOptions().AudioOptions.AudioStreamCopy = true;
  Run(converter);
  const TProbe out(output);
  EXPECT_EQ(out.Get("format.tags.title"), "Velocast test");
  EXPECT_EQ(out.Get("format.tags.COMMENT"), "converted");
  EXPECT_EQ(out.Stream(0, "tags.language"), "eng");
  EXPECT_EQ(out.Stream(1, "tags.language"), "fre");
}

// The expected bit rate is output bytes times 8, over the 16 s duration, in kb/s. For example,
// 200000 bytes gives 200000 * 8 / 16 / 1000 = 100 kb/s. The check allows 5 per cent either way.
TEST_F(FeaturesTest, TheReportGivesSizesAndBitRate) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("report.mkv");
  TAVConverter converter;
  SetFiles(converter, input, output);
  EXPECT_EQ(converter.RemainingSeconds(), 362439);
  Run(converter);
  EXPECT_EQ(converter.OutputSize(), static_cast<int64_t>(std::filesystem::file_size(output)));
  EXPECT_EQ(converter.InputSize(), static_cast<int64_t>(std::filesystem::file_size(input)));
  EXPECT_NEAR(converter.Bitrate(), converter.OutputSize() * 8 / 16.0 / 1000, converter.Bitrate() * 0.05);
  EXPECT_GT(converter.StartTime(), 0);
  EXPECT_GE(converter.LastTime(), converter.StartTime());
  EXPECT_NEAR(converter.Duration(), 16.0, 0.1);
  EXPECT_EQ(converter.Progress(), 100);
}

// The source has 8 s of pictures at 10 per second and 3 s of sound; 3 / 8 is the 38 per cent in
// the note. The callback runs on each progress event of the run.
TEST_F(FeaturesTest, ProgressFollowsThePictureAfterTheSoundHasEnded) {
  // 8 s of pictures with 3 s of sound: the sound's end at 38% must not hold the progress there.
  const std::string input =
      FfmpegFixture("engine", "short-audio.mkv",
                    "-f lavfi -i testsrc2=size=160x120:rate=10:duration=8 -f lavfi -i sine=f=440:r=8000:d=3 "
                    "-c:v mpeg4 -q:v 5 -c:a mp2 -f matroska");
  TAVConverter converter;
  SetFiles(converter, input, Dir.File("short-audio.mkv"));
  int highest = 0;
  int zeroBeforeAnEstimate = 0;  // events in the first second that said nothing was left
  int early = 0;
  const TRunRecord run = RunToEnd(converter, Dispatcher, [&](TAVConverter& c) {
    // An event in the first elapsed second that already shows progress counts as early. None of
    // those may report zero seconds remaining, since an estimate cannot exist yet.
    if (c.ElapsedSeconds() == 0 && c.Progress() > 0) {
      ++early;
      if (c.RemainingSeconds() == 0) ++zeroBeforeAnEstimate;
    }
    highest = std::max(highest, c.Progress());
    // Slows the run so that its events cover the whole clip.
    if (c.ConvertedDuration() >= 2.5) usleep(40000);
  });
  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_GE(highest, 70);
  EXPECT_GT(early, 0);
  EXPECT_EQ(zeroBeforeAnEstimate, 0);
  EXPECT_EQ(converter.Progress(), 100);
  EXPECT_GT(run.Progress, 0);
}
