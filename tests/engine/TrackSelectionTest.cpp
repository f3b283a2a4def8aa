// Which source tracks a conversion takes: the chosen audio and subtitle track, every other audio
// track and text subtitle (KeepTracks 1), and a remux of every stream the container takes
// (KeepTracks 2), with ffprobe reading what was written.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;
using engine::TAVConverter;
using engine::TAVConvertOptions;

namespace {

// Runs real conversions of the multi-track clip and keeps the last run's error text in Error (""
// after a success).
class TrackSelectionTest : public ::testing::Test {
 protected:
  // Converts the multi-track clip into name with the options setup gives.
  TRunRecord Convert(const std::string& output, const std::function<void(TAVConvertOptions&)>& setup,
                     const std::string& input = MultiTrackClip()) {
    TAVConverter converter;
    SetFiles(converter, input, output);
    TAVConvertOptions& options = converter.ConvertOptions();
    options.VideoOptions.EncoderVideoCodecName = "mpeg4";
    options.AudioOptions.EncoderAudioCodecName = "ac3";
    // setup runs after the default encoders are set, so a case can replace them.
    setup(options);
    TRunRecord run = RunToEnd(converter, Dispatcher);
    Error = converter.ErrorText();
    return run;
  }
  // KeepTracks 2 with both streams copied: a remux of every stream.
  static void Remux(TAVConvertOptions& options) {
    options.KeepTracks = 2;
    options.VideoOptions.VideoStreamCopy = true;
    options.AudioOptions.AudioStreamCopy = true;
  }
  static bool Logged(const TRunRecord& run, const std::string& part) {
    return std::any_of(run.Log.begin(), run.Log.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }

  std::string Error;
  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

// codec, language and channel count (0 for none) of each stream, one "codec/lang/channels" each.
std::vector<std::string> streamsOf(const TProbe& probe) {
  std::vector<std::string> streams;
  for (int i = 0; i < probe.StreamCount(); ++i) {
    // Streams without channels (video, subtitles) read as "0".
    const std::string channels = probe.Stream(i, "channels");
    streams.push_back(probe.Stream(i, "codec_name") + "/" + probe.Stream(i, "tags.language") + "/" +
                      (channels.empty() ? "0" : channels));
  }
  return streams;
}

}  // namespace

TEST_F(TrackSelectionTest, RemuxIntoMatroskaKeepsEveryPacketChapterAndTag) {
  const std::string output = Dir.File("remux.mkv");
  Convert(output, Remux);
  ASSERT_EQ(Error, "");
  const TProbe source(MultiTrackClip(), "-show_chapters");
  const TProbe out(output, "-show_chapters");
  // The clip's four streams all have to come through.
  ASSERT_EQ(out.StreamCount(), 4);
  EXPECT_EQ(streamsOf(out), streamsOf(source));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.Stream(i, "nb_read_packets"), source.Stream(i, "nb_read_packets"));
    EXPECT_EQ(out.Stream(i, "disposition.default"), source.Stream(i, "disposition.default"));
    EXPECT_EQ(out.Stream(i, "tags.title"), source.Stream(i, "tags.title"));
  }
  // Index 1 is the second chapter.
  EXPECT_EQ(out.Get("chapters.chapter.1.tags.title"), "Two");
  EXPECT_EQ(out.Get("chapters.chapter.1.start_time"), source.Get("chapters.chapter.1.start_time"));
  EXPECT_EQ(out.Get("format.tags.title"), "Tracks");
}

TEST_F(TrackSelectionTest, RemuxIntoMp4ConvertsTheTextSubtitleToMovText) {
  const std::string output = Dir.File("remux.mp4");
  Convert(output, Remux);
  ASSERT_EQ(Error, "");
  const TProbe source(MultiTrackClip());
  const TProbe out(output);
  // The QuickTime chapter list may follow as a text track of its own.
  ASSERT_GE(out.StreamCount(), 4);
  std::vector<std::string> streams = streamsOf(out);
  // Any chapter text track that the MP4 muxer adds after the four streams is cut off before the
  // comparison.
  streams.resize(4);
  EXPECT_EQ(streams, (std::vector<std::string>{"h264/und/0", "ac3/ger/6", "aac/eng/2", "mov_text/fra/0"}));
  // Only the first three streams (video and the two audio tracks) are compared by packet count;
  // the subtitle's count differs once the muxer fills its gaps.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out.Stream(i, "nb_read_packets"), source.Stream(i, "nb_read_packets"));
  // The muxer fills the gaps between the lines with empty samples: the text and its times count,
  // as the ffmpeg program's own remux has them.
  const std::string oracle = Dir.File("oracle.mp4");
  // The ffmpeg program's own remux, with the subtitle converted to mov_text, gives the reference
  // output.
  ASSERT_EQ(RunCommand(std::string(kFfmpeg) + "-i " + ShellQuoted(MultiTrackClip()) + " -map 0 -c copy -c:s mov_text " +
                       ShellQuoted(oracle)),
            0);
  auto text = [](const std::string& file) {
    std::string srt;
    EXPECT_EQ(RunCommand(std::string(kFfmpeg) + "-i " + ShellQuoted(file) + " -map 0:s -f srt -", &srt), 0);
    return srt;
  };
  // Checks that real text came out first, so two empty extractions cannot pass the comparison
  // below.
  EXPECT_NE(text(output).find("Second line"), std::string::npos);
  EXPECT_EQ(text(output), text(oracle));
}

TEST_F(TrackSelectionTest, ChosenTracksAndKeptTracksAreTheOnesWritten) {
  // Streams lists the expected streams in output order; Matroska leaves the video's language empty
  // ("mpeg4//0") where MP4 writes "und".
  struct TCase {
    const char* Name;
    const char* Output;
    std::function<void(TAVConvertOptions&)> Setup;
    std::vector<std::string> Streams;
  } cases[] = {
      {"second audio track", "second.mkv", [](auto& o) { o.AudioTrack = 2; }, {"mpeg4//0", "ac3/eng/2"}},
      {"first audio track", "first.mkv", [](auto& o) { o.AudioTrack = 1; }, {"mpeg4//0", "ac3/ger/6"}},
      {"subtitle kept as SubRip", "kept.mkv",
       [](auto& o) { o.AudioTrack = 2, o.SubtitleTrack = 1; },
       {"mpeg4//0", "ac3/eng/2", "subrip/fra/0"}},
      {"subtitle kept as mov_text", "kept.mp4", [](auto& o) { o.SubtitleTrack = 1; },
       {"mpeg4/und/0", "ac3/ger/6", "mov_text/fra/0"}},
      {"every audio track and text subtitle", "all.mkv", [](auto& o) { o.KeepTracks = 1; },
       {"mpeg4//0", "ac3/ger/6", "ac3/eng/2", "subrip/fra/0"}},
      {"kept tracks beside a chosen one", "all-second.mkv", [](auto& o) { o.KeepTracks = 1, o.AudioTrack = 2; },
       {"mpeg4//0", "ac3/eng/2", "ac3/ger/6", "subrip/fra/0"}},
      {"subtitles left out as the options say", "none.mkv",
       [](auto& o) { o.KeepTracks = 1, o.SubtitleOptions.SubtitleDisable = true; },
       {"mpeg4//0", "ac3/ger/6", "ac3/eng/2"}},
      {"no sound as the options say", "silent.mkv",
       [](auto& o) { o.KeepTracks = 1, o.AudioOptions.AudioDisable = true; }, {"mpeg4//0", "subrip/fra/0"}},
  };
  // In "kept tracks beside a chosen one" the chosen English track comes before the German one,
  // which is kept only because of KeepTracks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string output = Dir.File(c.Output);
    Convert(output, c.Setup);
    ASSERT_EQ(Error, "");
    const TProbe out(output);
    std::vector<std::string> streams = streamsOf(out);
    streams.resize(std::min(streams.size(), c.Streams.size()));  // not the MP4 chapter track
    EXPECT_EQ(streams, c.Streams);
  }
}

TEST_F(TrackSelectionTest, AMissingTrackIsRefusedAndAnUnfitOneLeftOutWithALogLine) {
  const std::string clip = MultiTrackClip();
  // Tracks are numbered from 1, so 3 is beyond the clip's two audio tracks and the run fails with
  // a message that names the count.
  Convert(Dir.File("missing.mkv"), [](auto& o) { o.AudioTrack = 3; });
  EXPECT_EQ(Error, clip + " has no audio track 3: it has 2");
  Convert(Dir.File("missing-subtitle.mkv"), [](auto& o) { o.SubtitleTrack = 2; });
  EXPECT_EQ(Error, clip + " has no subtitle track 2: it has 1");

  // Pictures cannot become text: DVD subtitles are copied where the container takes them (a
  // chosen track, a remux), never converted, and left out of a container without subtitles.
  const std::string pictures = EngineFixture("subs.mkv");
  // A chosen picture subtitle track and a full remux must both copy the dvd_subtitle stream into
  // Matroska.
  for (const auto& [name, setup] : std::vector<std::pair<std::string, std::function<void(TAVConvertOptions&)>>>{
           {"pictures.mkv", [](auto& o) { o.SubtitleTrack = 1; }}, {"pictures-remux.mkv", Remux}}) {
    const std::string copied = Dir.File(name);
    Convert(copied, setup, pictures);
    EXPECT_EQ(Error, "") << name;
    // The subtitle is the second stream, after the video.
    EXPECT_EQ(TProbe(copied).Stream(1, "codec_name"), "dvd_subtitle") << name;
    EXPECT_EQ(TProbe(copied).Stream(1, "nb_read_packets"), TProbe(pictures).Stream(1, "nb_read_packets")) << name;
  }
  // AVI takes no subtitles at all.
  const std::string aviPictures = Dir.File("pictures.avi");
  TRunRecord run = Convert(aviPictures, [](auto& o) { o.SubtitleTrack = 1; }, pictures);
  EXPECT_EQ(Error, "");
  // The log names the stream by input and stream index with its codec, and names the target file.
  EXPECT_TRUE(Logged(run, "Subtitle track #0:1 (dvd_subtitle) is left out of " + aviPictures));
  EXPECT_EQ(TProbe(aviPictures).StreamOfType("subtitle"), -1);
  const std::string avi = Dir.File("text.avi");
  run = Convert(avi, [](auto& o) { o.SubtitleTrack = 1; });
  EXPECT_EQ(Error, "");
  EXPECT_TRUE(Logged(run, "Subtitle track #0:3 (subrip, fra) is left out of " + avi));
  // Only the video and the audio remain.
  EXPECT_EQ(TProbe(avi).StreamCount(), 2);
}
