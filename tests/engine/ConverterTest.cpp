// The converter as a component: state rules, pause and stop, refusing a second start, destruction
// while running, events and their threads, and two converters side by side.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "EngineTestSupport.h"
#include "base/Errors.h"
#include "engine/Progress.h"
#include "media/StreamTable.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;
using engine::TAVConverter;
using engine::TConverterState;

namespace {

// The same fixture as the conversion tests. Calls the converter posts are served only while the
// test thread waits in waitForMessages, here through PumpUntil.
class ConverterTest : public ::testing::Test {
 protected:

  // Serves the converter until done() holds.
  void PumpUntil(const std::function<bool()>& done) {
    while (!done()) Dispatcher.waitForMessages(std::chrono::milliseconds(10));
  }

  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

// CPU time of the whole process in seconds, through CLOCK_PROCESS_CPUTIME_ID. A worker thread that
// spins while paused would count too.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A re-encode, caught in the middle by its progress events.
void setSlowConversion(TAVConverter& converter, const std::string& output) {
  SetFiles(converter, EngineFixture("av.mp4"), output);
}

}  // namespace

// On a converter that never started, Stop, Pause and Resume all leave it Idle. The defaults are
// log level 24, progress 0, and RemainingSeconds equal to the value ComputeRemainingSeconds gives
// when there is no rate yet.
TEST_F(ConverterTest, StateRequestsOnlyChangeTheStatesTheyApplyTo) {
  TAVConverter converter;
  converter.Stop();
  EXPECT_EQ(converter.State(), TConverterState::Idle);
  converter.Pause();
  EXPECT_EQ(converter.State(), TConverterState::Idle);
  converter.Resume();
  EXPECT_EQ(converter.State(), TConverterState::Idle);
  EXPECT_FALSE(converter.Busy());
  EXPECT_EQ(converter.LogLevel(), 24);
  EXPECT_EQ(converter.Progress(), 0);
  EXPECT_EQ(converter.RemainingSeconds(), 362439);
}

// Pauses from inside the progress handler once 2 s are converted. While paused, the process must
// burn almost no CPU, the converted duration must not move, no progress event may arrive, and
// Start must be refused. After Resume the run must finish the whole file.
TEST_F(ConverterTest, APausedWorkerUsesNoCpuAndResumingFinishesTheRun) {
  const std::string output = Dir.File("paused.mp4");
  TAVConverter converter;
  setSlowConversion(converter, output);
  bool paused = false;
  int progressWhilePaused = 0;
  int completed = 0;
  converter.OnProgress = [&](TAVConverter& c) {
    // The counter only counts progress events that arrive after the pause.
    if (paused) ++progressWhilePaused;
    if (!paused && c.ConvertedDuration() >= 2.0) {
      c.Pause();
      c.Pause();  // a second pause changes nothing
      paused = true;
    }
  };
  converter.OnComplete = [&](TAVConverter&) { ++completed; };
  ASSERT_TRUE(converter.Start());
  PumpUntil([&] { return paused; });
  EXPECT_EQ(converter.State(), TConverterState::Paused);
  const double converted = converter.ConvertedDuration();
  const double cpuBefore = processCpuSeconds();
  // About 0.3 s of pumping lets any queued progress event arrive, so progressWhilePaused would
  // catch it. 0.05 s of CPU is the bound for the whole process.
  for (int i = 0; i < 30; ++i) Dispatcher.waitForMessages(std::chrono::milliseconds(10));
  const double cpuUsed = processCpuSeconds() - cpuBefore;
  EXPECT_LT(cpuUsed, 0.05);
  EXPECT_EQ(converter.ConvertedDuration(), converted);
  EXPECT_EQ(progressWhilePaused, 0);
  EXPECT_TRUE(converter.Busy());
  EXPECT_FALSE(converter.Start());  // refused while a run is in progress

  converter.Resume();
  EXPECT_EQ(converter.State(), TConverterState::Running);
  converter.Resume();  // resuming a running converter changes nothing
  EXPECT_EQ(converter.State(), TConverterState::Running);
  // Waiting on Busy as well covers the short moment between OnComplete and the end of the worker.
  PumpUntil([&] { return completed == 1 && !converter.Busy(); });
  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_NEAR(TProbe(output).FormatNumber("duration"), 16.0, 0.1);
}

TEST_F(ConverterTest, StoppingWhilePausedEndsTheRunWithAFinishedFile) {
  const std::string output = Dir.File("paused-stopped.mp4");
  TAVConverter converter;
  setSlowConversion(converter, output);
  std::vector<std::string> events;
  converter.OnProgress = [&](TAVConverter& c) {
    // The Running check stops a later progress event from pausing again or adding a second
    // "paused" entry.
    if (c.ConvertedDuration() >= 2.0 && c.State() == TConverterState::Running) {
      c.Pause();
      events.push_back("paused");
    }
  };
  converter.OnStopped = [&](TAVConverter&) { events.push_back("stopped"); };
  converter.OnComplete = [&](TAVConverter&) { events.push_back("complete"); };
  ASSERT_TRUE(converter.Start());
  // This returns once the pause has happened. Stop then acts on a paused converter.
  PumpUntil([&] { return !events.empty(); });
  converter.Stop();
  PumpUntil([&] { return events.back() == "complete" && !converter.Busy(); });
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "stopped", "complete"}));
  EXPECT_EQ(converter.ErrorText(), "");
  const double duration = TProbe(output).FormatNumber("duration");
  EXPECT_GT(duration, 1.5);
  EXPECT_LT(duration, 6.0);
  EXPECT_TRUE(DecodesCleanly(output));
}

// The converter is destroyed while it runs. OnComplete fails the test if it is ever called. The
// output must still decode and be shorter than 15 s.
TEST_F(ConverterTest, DestroyingARunningConverterStopsItAndFinalisesTheOutput) {
  const std::string output = Dir.File("destroyed.mp4");
  {
    TAVConverter converter;
    setSlowConversion(converter, output);
    bool started = false;
    // The flag holds once more than 1 s is converted. Leaving the block then destroys the
    // converter mid-run.
    converter.OnProgress = [&](TAVConverter& c) { started = c.ConvertedDuration() > 1.0; };
    converter.OnComplete = [](TAVConverter&) { FAIL() << "no event reaches an owner that is going away"; };
    ASSERT_TRUE(converter.Start());
    PumpUntil([&] { return started; });
  }
  EXPECT_TRUE(DecodesCleanly(output));
  EXPECT_LT(TProbe(output).FormatNumber("duration"), 15.0);
}

// The first progress handler call throws. Its text must reach the user once as a prompt, while
// ErrorText stays empty and the run completes the full 16 s. failures++ == 0 is true only on the
// first call.
TEST_F(ConverterTest, AFailingProgressHandlerIsShownAndTheRunGoesOn) {
  const std::string output = Dir.File("handler.mkv");
  TAVConverter converter;
  SetFiles(converter, EngineFixture("av.mp4"), output);
  converter.ConvertOptions().VideoOptions.VideoStreamCopy = true;
  converter.ConvertOptions().AudioOptions.AudioStreamCopy = true;
  int failures = 0;
  const TRunRecord run = RunToEnd(converter, Dispatcher, [&](TAVConverter&) {
    if (failures++ == 0) throw std::runtime_error("handler failed");
  });
  EXPECT_EQ(converter.ErrorText(), "");
  ASSERT_EQ(Prompts.Errors.size(), 1u);
  EXPECT_EQ(Prompts.Errors[0], "handler failed");
  EXPECT_EQ(run.Completed, 1);
  EXPECT_NEAR(TProbe(output).FormatNumber("duration"), 16.0, 0.1);
}

// Two audio conversions run at once. Each asks for a sample rate its encoder lacks, so each logs
// the closest rate it uses. Each converter's log must hold its own line once and the other's
// never, which shows that log lines are kept apart per converter.
TEST_F(ConverterTest, TwoConvertersAtOnceEachGetOnlyTheirOwnLogLines) {
  struct TSide {
    std::string Output;
    const char* Encoder;
    int Rate;     // requested
    int Granted;  // the encoder's nearest listed rate
    TAVConverter Converter;
    // The mutex guards Lines, because OnLog is called from worker threads.
    std::mutex Mutex;
    std::vector<std::string> Lines;
    bool Done = false;
  };
  TSide a, b;
  a.Output = Dir.File("a.mp2"), a.Encoder = "mp2", a.Rate = 8000, a.Granted = 16000;
  b.Output = Dir.File("b.ac3"), b.Encoder = "ac3", b.Rate = 22050, b.Granted = 32000;
  // Both sides are set up before either starts. The OnLog and OnComplete lambdas capture only
  // their own side's pointer.
  for (TSide* side : {&a, &b}) {
    SetFiles(side->Converter, EngineFixture("av.mp4"), side->Output);
    side->Converter.ConvertOptions().AudioOptions.EncoderAudioCodecName = side->Encoder;
    side->Converter.ConvertOptions().AudioOptions.AudioSampleRate = side->Rate;
    side->Converter.OnLog = [side](TAVConverter&, int, const std::string& line) {
      std::lock_guard lock(side->Mutex);
      side->Lines.push_back(line);
    };
    side->Converter.OnComplete = [side](TAVConverter&) { side->Done = true; };
  }
  // Both start before any pumping, so the two runs overlap.
  ASSERT_TRUE(a.Converter.Start());
  ASSERT_TRUE(b.Converter.Start());
  PumpUntil([&] { return a.Done && b.Done && !a.Converter.Busy() && !b.Converter.Busy(); });
  for (TSide* side : {&a, &b}) {
    SCOPED_TRACE(side->Encoder);
    EXPECT_EQ(side->Converter.ErrorText(), "");
    const TSide& other = side == &a ? b : a;
    const std::string own = "Requested sampling rate unsupported using closest supported (" + std::to_string(side->Granted) + ")";
    const std::string foreign = "Requested sampling rate unsupported using closest supported (" + std::to_string(other.Granted) + ")";
    int ownCount = 0, foreignCount = 0;
    for (const auto& line : side->Lines) {
      ownCount += line == own;
      foreignCount += line == foreign;
    }
    EXPECT_EQ(ownCount, 1);
    EXPECT_EQ(foreignCount, 0);
    const TProbe out(side->Output);
    ASSERT_EQ(out.StreamCount(), 1);
    // The file must carry the rate the encoder grants: 16000 for mp2 and 32000 for ac3.
    EXPECT_EQ(out.Stream(0, "sample_rate"), std::to_string(side->Granted));
    EXPECT_NEAR(out.FormatNumber("duration"), 16.0, 0.15);
  }
}

// A decoder with frame threads decodes, and reports damage, on threads of its own: those lines
// belong to the conversion that opened the decoder all the same.
TEST_F(ConverterTest, LinesADecoderLogsFromItsOwnThreadsReachTheConversionsLog) {
  // Writes a 2 s H.264 stream with a key frame every 25 frames and no B-frames.
  const std::string clean = Dir.File("clean.h264");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25 "
                       "-t 2 -c:v libx264 -g 25 -bf 0 '" + clean + "'"),
            0);
  std::string bytes = ReadFile(clean);
  // Over 20000 bytes ensures the damaged span lies inside the stream.
  ASSERT_GT(bytes.size(), 20000u);
  // Overwrites 1500 bytes, starting two fifths into the file, with values from a fixed formula, so
  // the damage is the same on every run. Example: a 50000-byte file is damaged from byte 20000.
  for (size_t i = bytes.size() * 2 / 5, n = 0; n < 1500; ++i, ++n) bytes[i] = static_cast<char>((i * 7919) % 251);
  const std::string damaged = Dir.File("damaged.h264");
  WriteFile(damaged, bytes);

  TAVConverter converter;
  SetFiles(converter, damaged, Dir.File("out.avi"));
  // Two threads give the decoder the frame threads described above.
  converter.ConvertOptions().ThreadCount = 2;
  converter.SetLogLevel(32);  // the decoder reports concealed damage as information
  std::mutex mutex;
  std::vector<std::string> lines;
  // Lines may come from decoder threads, hence the lock.
  converter.OnLog = [&](TAVConverter&, int, const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  const TRunRecord run = RunToEnd(converter, Dispatcher);
  EXPECT_EQ(run.Completed, 1);
  int concealed = 0;
  for (const std::string& line : lines) concealed += line.find("concealing") != std::string::npos;
  EXPECT_GT(concealed, 0);
}

// A run that fails before it opens a "stream:" input still leaves no stream object behind.
TEST_F(ConverterTest, AStreamInputTheRunNeverOpenedIsDestroyedWhenTheRunEnds) {
  // The destructor sets the flag. Read always reports end of data, and Seek always returns 0.
  struct TEmptyStream final : media::TStream {
    bool* Destroyed;
    explicit TEmptyStream(bool* destroyed) : Destroyed(destroyed) {}
    ~TEmptyStream() override { *Destroyed = true; }
    int32_t Read(void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, media::TSeekOrigin) override { return 0; }
  };
  bool destroyed = false;
  // The table gives the stream a number. StreamUrl turns that number into the input name the
  // converter opens.
  const int32_t number = media::StreamTable().Add(std::make_unique<TEmptyStream>(&destroyed));
  TAVConverter converter;
  base::TStrings inputs;
  inputs.Add(Dir.File("missing.mkv"));  // fails first
  inputs.Add(media::StreamUrl(number));
  converter.SetInputFiles(inputs);
  base::TStrings outputs;
  outputs.Add(Dir.File("out.avi"));
  converter.SetOutputFiles(outputs);
  const TRunRecord run = RunToEnd(converter, Dispatcher);
  // The failed run still completes with an error text. The stream object must be gone, and its
  // number no longer live.
  EXPECT_EQ(run.Completed, 1);
  EXPECT_NE(converter.ErrorText(), "");
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(media::StreamTable().IsLive(number));
}

// A stream whose invariant breaks halfway (a DVD title's "landed" assertion) fails the run with
// the assertion's text; the demuxer alone would take the I/O error for the input's end.
TEST_F(ConverterTest, AStreamInputThatFailsMidwayFailsTheRun) {
  // Serves Data until a read starts at or past half its length. There VC_ASSERT(Position < 0)
  // fails, because Position is never negative. Example: with 100000 bytes, reads succeed while
  // Position is below 50000, and the next read asserts. Seek works only from the beginning and
  // clamps to [0, size].
  struct TBreakingStream final : media::TStream {
    std::string Data;
    int64_t Position = 0;
    explicit TBreakingStream(std::string data) : Data(std::move(data)) {}
    int32_t Read(void* buffer, int32_t count) override {
      if (Position >= static_cast<int64_t>(Data.size()) / 2) VC_ASSERT(Position < 0);
      const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(Data.size()) - Position);
      std::memcpy(buffer, Data.data() + Position, static_cast<size_t>(n));
      Position += n;
      return static_cast<int32_t>(n);
    }
    int64_t Seek(int64_t offset, media::TSeekOrigin origin) override {
      if (origin != media::TSeekOrigin::soBeginning) return -1;
      return Position = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(Data.size()));
    }
  };
  // A 4 s VOB with MPEG-2 video and mp2 audio, made by ffmpeg and cached among the engine
  // fixtures.
  const std::string source = FfmpegFixture("engine", "breaking-stream.mpg",
                                           "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i "
                                           "sine=frequency=440:sample_rate=48000 -t 4 -c:v mpeg2video -g 10 "
                                           "-c:a mp2 -f vob");
  const int32_t number = media::StreamTable().Add(std::make_unique<TBreakingStream>(ReadFile(source)));
  TAVConverter converter;
  SetFiles(converter, media::StreamUrl(number), Dir.File("out.mkv"));
  const TRunRecord run = RunToEnd(converter, Dispatcher);
  EXPECT_EQ(run.Completed, 1);
  // ErrorText must contain the assertion's text. The whole text is printed when it does not.
  EXPECT_NE(converter.ErrorText().find("Assertion failed: Position < 0"), std::string::npos) << converter.ErrorText();
}

// The cases are consistent with a percentage of the converted time over the range being measured.
// 25 of 100 s gives 25. 5 s of a 20 s range starting at 30 s gives 25. 10 of 20 s gives 50. A zero
// duration, or a start at the end, gives 0. 10.2 of 10 s is capped at 100.
TEST(ProgressTest, PercentFollowsTheConvertedRange) {
  struct TCase {
    int64_t Start;      // µs
    int64_t Recording;  // µs
    double Duration;    // s
    double Converted;   // s
    int Expected;
  } cases[] = {
      {0, INT64_MAX, 100, 25, 25},
      {30000000, 20000000, 100, 5, 25},
      {0, 20000000, 100, 10, 50},
      {0, INT64_MAX, 0, 0, 0},
      {100000000, INT64_MAX, 100, 1, 0},  // a start at the very end leaves nothing to measure
      {0, INT64_MAX, 10, 10.2, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::ComputeProgress(c.Start, c.Recording, c.Duration, c.Converted), c.Expected)
        << c.Start << " " << c.Recording << " " << c.Converted;
  EXPECT_EQ(engine::ComputeRemainingSeconds(0, 60), 362439);
  // 180 matches 60 s × 75 / 25 for the remaining three quarters.
  EXPECT_EQ(engine::ComputeRemainingSeconds(25, 60), 180);
  EXPECT_EQ(engine::ComputeRemainingSeconds(25, 0), 362439);  // under a second: no rate yet
}
