// Runs that fail must say so: the error names the file and the reason, an output that got no data
// is an error, and a failed run leaves no empty file of its own behind (a file with converted
// packets stays, and the log says so).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "EngineTestSupport.h"
#include "base/Format.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;
using engine::TAVConvertOptions;
using engine::TAVConverter;

namespace fs = std::filesystem;

namespace {

class FailedRunTest : public ::testing::Test {
 protected:
  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

bool logHas(const TRunRecord& run, const std::string& text) {
  return std::any_of(run.Log.begin(), run.Log.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

struct TFailureCase {
  const char* Name;
  std::string Input;
  std::string Output;  // in the temporary folder
  std::function<void(TAVConvertOptions&)> Setup;
  std::string Expected;
  std::string LogLine;  // a line the log must hold, or empty
};

}  // namespace

TEST_F(FailedRunTest, AFailureIsReportedAndTheFileItMadeIsRemovedWhenItHoldsNoPacket) {
  const std::string av = EngineFixture("av.mp4");
  const std::vector<TFailureCase> cases = {
      {"audio that does not decode", MislabelledAudio(), "tone.mp3", {},
       "Output file is empty, nothing was encoded", "Error while decoding stream #0.0: "},
      {"start past the end", av, "late.mp4", [](auto& o) { o.StartTime = 100000000; },
       base::Format("The start time (100 s) is past the end of %s (16.0 s)", av.c_str()), ""},
      {"encoder refuses the size after the file was opened", av, "small.3gp",
       [](auto& o) { o.VideoOptions.EncoderVideoCodecName = "h263"; },
       "Error while opening codec for output stream - maybe incorrect parameters such as bit_rate, rate, width or "
       "height",
       ""},
      {"muxer refuses the codec", av, "header.mp4", [](auto& o) { o.AudioOptions.EncoderAudioCodecName = "pcm_s16le"; },
       "Could not write header for output file  (incorrect codec parameters ?)", ""},
      {"impossible frame rate in the filter text", av, "rate.mp4",
       [](auto& o) { o.FilterOptions.VideoFilters = "fps=-24748364"; },
       "The video filters give an invalid time base (1/-24748364)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Prompts.Errors.clear();
    const std::string output = Dir.File(c.Output);
    TAVConverter converter;
    SetFiles(converter, c.Input, output);
    if (c.Setup) c.Setup(converter.ConvertOptions());
    const TRunRecord run = RunToEnd(converter, Dispatcher);
    EXPECT_EQ(converter.ErrorText(), c.Expected) << joined(run.Log);
    ASSERT_EQ(Prompts.Errors.size(), 1u);
    const std::string last = converter.LastLogLine();
    EXPECT_EQ(Prompts.Errors[0], last.empty() ? c.Expected : c.Expected + ":" + last);
    if (!c.LogLine.empty()) {
      EXPECT_TRUE(logHas(run, c.LogLine)) << joined(run.Log);
    }
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(run.Completed, 1);
  }
}

namespace {

// A tmpfs of bytes size mounted on folder for the object's lifetime; needs root.
class TSmallDisk final {
 public:
  TSmallDisk(const std::string& folder, uintmax_t bytes) : FFolder(folder) {
    Mounted = RunCommand("mount -t tmpfs -o size=" + std::to_string(bytes) + " tmpfs " + ShellQuoted(folder) +
                         " 2>/dev/null") == 0;
  }
  ~TSmallDisk() {
    if (Mounted) RunCommand("umount -l " + ShellQuoted(FFolder));
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  bool Mounted = false;

 private:
  std::string FFolder;
};

// Offset of the MP4 file's top-level moov box, or 0.
uintmax_t moovOffset(const std::string& file) {
  const std::string data = ReadFile(file);
  uintmax_t at = 0;
  while (at + 8 <= data.size()) {
    const auto byte = [&](size_t i) { return static_cast<uintmax_t>(static_cast<unsigned char>(data[at + i])); };
    const uintmax_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (data.compare(at + 4, 4, "moov") == 0) return at;
    if (size < 8) return 0;
    at += size;
  }
  return 0;
}

void copyStreams(TAVConvertOptions& options) {
  options.VideoOptions.VideoStreamCopy = true;
  options.AudioOptions.AudioStreamCopy = true;
}

}  // namespace

// The MP4 index is written by the trailer, after every packet: a disk that fills up there once
// gave a "finished" run and a file no player can read.
TEST_F(FailedRunTest, ADiskFullAtTheTrailerIsAnErrorNamingTheFileAndThePartialFileIsKept) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting the small tmpfs for a full disk needs root";
  const std::string input = EngineFixture("av.mp4");
  // The same conversion on an ample disk tells how much room the packets take.
  const std::string whole = Dir.File("whole.mp4");
  {
    TAVConverter converter;
    SetFiles(converter, input, whole);
    copyStreams(converter.ConvertOptions());
    RunToEnd(converter, Dispatcher);
    ASSERT_EQ(converter.ErrorText(), "");
  }
  const uintmax_t size = fs::file_size(whole);
  const uintmax_t index = moovOffset(whole);
  constexpr uintmax_t page = 4096;  // bytes: tmpfs counts whole pages
  ASSERT_GT(index, 0u);
  ASSERT_GT(size - index, 2 * page) << "the index must not fit in the last page of packets";

  TTempDir mountPoint;
  const TSmallDisk disk(mountPoint.Path(), (index + page - 1) / page * page);
  if (!disk.Mounted) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  const std::string output = mountPoint.File("full.mp4");
  TRunRecord run;
  {
    TAVConverter converter;
    SetFiles(converter, input, output);
    copyStreams(converter.ConvertOptions());
    run = RunToEnd(converter, Dispatcher);
    EXPECT_EQ(converter.ErrorText(), base::Format("Could not write %s: No space left on device", output.c_str()));
  }
  ASSERT_EQ(Prompts.Errors.size(), 1u);
  EXPECT_EQ(Prompts.Errors[0].rfind(base::Format("Could not write %s: No space left on device", output.c_str()), 0), 0u);
  EXPECT_TRUE(fs::exists(output));
  EXPECT_TRUE(logHas(run, base::Format("The partial file %s is kept", output.c_str()))) << joined(run.Log);
}

TEST_F(FailedRunTest, AFailedRunNeverRemovesAFileThatExistedBefore) {
  const std::string output = Dir.File("mine.3gp");
  WriteFile(output, "the user's own file");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().VideoOptions.EncoderVideoCodecName = "h263";  // refuses 320x240
  RunToEnd(converter, Dispatcher);
  ASSERT_NE(converter.ErrorText(), "");
  EXPECT_TRUE(fs::exists(output));
}

TEST_F(FailedRunTest, AWriteErrorNamesTheFileAndTheReason) {
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), "/dev/full");
  converter.ConvertOptions().OutputFormat = "matroska";
  copyStreams(converter.ConvertOptions());
  RunToEnd(converter, Dispatcher);
  EXPECT_EQ(converter.ErrorText(), "Could not write /dev/full: No space left on device");
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// A filter for another codec (H.264's on an MPEG-4 Part 2 stream) is no reason to stop: its
// error is logged once and every packet goes on as it came.
TEST_F(FailedRunTest, ABitstreamFilterThatDoesNotFitLogsOnceAndPassesThePacketsUnchanged) {
  const std::string input = EngineFixture("av.mp4");
  const std::string output = Dir.File("bsf.mkv");
  TAVConverter converter;
  SetFiles(converter, input, output);
  copyStreams(converter.ConvertOptions());
  converter.ConvertOptions().MuxerOptions.VideoBitstreamFilters.Add("h264_mp4toannexb");
  const TRunRecord run = RunToEnd(converter, Dispatcher);
  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_TRUE(Prompts.Errors.empty());
  const auto lines = std::count_if(run.Log.begin(), run.Log.end(), [](const std::string& l) {
    return l.find("Bitstream filter h264_mp4toannexb failed") != l.npos;
  });
  EXPECT_EQ(lines, 1) << joined(run.Log);
  const std::string sizes = "-select_streams v -show_entries packet=size";
  EXPECT_EQ(ProbeCsv(output, sizes), ProbeCsv(input, sizes));
}
