/*
 * Builds the engine's media fixtures from shell recipes handed to CachedFixture, and drives one
 * converter run to its end on the calling thread. RunToEnd replaces the progress, stopped and
 * complete handlers, and wraps any log handler already set, so every event fills one TRunRecord.
 * It then starts the converter and serves the dispatcher until the completion event, and after
 * that until the converter is no longer busy. SetFiles gives the converter exactly one input and
 * one output.
 */
#include "EngineTestSupport.h"

#include <functional>
#include <stdexcept>

#include "support/Fixtures.h"

namespace vc::test {

namespace {

// The shell text that writes fixture name to $OUT. CachedFixture runs it in a private folder, so
// the side files it makes there go away with that folder.
std::string recipe(const std::string& name) {
  // The shared part of av.mp4 and av.mkv: 16 s of stereo sound with mpeg4 video at quality 5, a
  // key frame every 25 frames (once a second at 25 fps) and 96 kb/s aac. The muxer and the output
  // are appended after it.
  const std::string av = std::string(kFfmpeg) +
                         "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
                         "-t 16 -ac 2 -c:v mpeg4 -q:v 5 -g 25 -c:a aac -b:a 96k ";
  if (name == "av.mp4") return av + "-f mp4 \"$OUT\"";
  if (name == "av.mkv") return av + "-f matroska \"$OUT\"";
  // -itsoffset 0.5 delays the 5.5 s tone, so it ends together with the 6 s of video. The audio
  // stays uncompressed PCM.
  if (name == "late.mkv")
    return std::string(kFfmpeg) +
           "-f lavfi -i testsrc2=size=320x240:rate=25:duration=6 "
           "-itsoffset 0.5 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=5.5 "
           "-map 0:v -map 1:a -ac 2 -c:v mpeg4 -q:v 5 -c:a pcm_s16le -f matroska \"$OUT\"";
  if (name == "tone.wav")
    return std::string(kFfmpeg) +
           "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=2 -ac 2 -c:a pcm_s16le -f wav \"$OUT\"";
  // volume=6 times the plain sine's 1/8 gives the 3/4 amplitude the header lists.
  if (name == "loud.wav")
    return std::string(kFfmpeg) +
           "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=2 -af volume=6 -ac 2 -c:a pcm_s16le -f wav "
           "\"$OUT\"";
  // Chapter i runs from i × 4000 to i × 4000 + 4000 in a 1/1000 time base, so the chapters start
  // at 0, 4, 8 and 12 s. The recipe reads av.mkv through EngineFixture, so av.mkv is built first
  // when it is missing.
  if (name == "chapters.mkv") {
    // printf turns each \n into a line break.
    std::string text = ";FFMETADATA1\\n";
    for (int i = 0; i < 4; ++i)
      text += "[CHAPTER]\\nTIMEBASE=1/1000\\nSTART=" + std::to_string(i * 4000) + "\\nEND=" +
              std::to_string(i * 4000 + 4000) + "\\ntitle=Chapter " + std::to_string(i + 1) + "\\n";
    return "printf '" + text + "' > chapters.meta && " + kFfmpeg + "-i " + ShellQuoted(EngineFixture("av.mkv")) +
           " -i chapters.meta -map 0 -map_chapters 1 -c copy -f matroska \"$OUT\"";
  }
  // Writes an SRT file and an XML file for spumux. It then makes a 6 s PAL-sized DVD stream with
  // silent audio, lets spumux draw the subtitles into it, and remuxes the result keeping only the
  // video, re-encoded to mpeg4, and the copied subtitles.
  if (name == "subs.mkv") {
    // ffmpeg cannot turn text into bitmaps; the DVD authoring tools draw them as DVD subtitles.
    const std::string srt = "1\\n00:00:01,000 --> 00:00:02,000\\nFirst\\n\\n2\\n00:00:03,000 --> 00:00:04,000\\nSecond\\n\\n";
    const std::string xml =
        "<subpictures><stream><textsub filename=\"subs.srt\" characterset=\"UTF-8\" fontsize=\"28.0\" "
        "font=\"DejaVuSans.ttf\" horizontal-alignment=\"center\" vertical-alignment=\"bottom\" left-margin=\"60\" "
        "right-margin=\"60\" top-margin=\"20\" bottom-margin=\"30\" subtitle-fps=\"25\" movie-fps=\"25\" "
        "movie-width=\"720\" movie-height=\"576\"/></stream></subpictures>";
    return "printf '" + srt + "' > subs.srt && printf '%s' '" + xml + "' > subs.xml && " + kFfmpeg +
           "-f lavfi -i testsrc2=size=720x576:rate=25:duration=6 -f lavfi -i anullsrc=r=48000:cl=stereo -t 6 "
           "-c:v mpeg2video -c:a mp2 -f dvd plain.mpg && VIDEO_FORMAT=PAL spumux -s0 subs.xml < plain.mpg > "
           "subs.mpg 2>/dev/null && " + kFfmpeg +
           "-i subs.mpg -map 0:v -map 0:s -c:v mpeg4 -q:v 5 -c:s copy -f matroska \"$OUT\"";
  }
  // The select filter drops every frame with n mod 5 = 4, so 100 frames become 80. -fps_mode vfr
  // keeps the gaps in the timestamps.
  if (name == "vfr.mkv")
    return std::string(kFfmpeg) +
           "-f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -vf \"select='not(eq(mod(n,5),4))'\" -fps_mode vfr "
           "-c:v mpeg4 -q:v 5 -f matroska \"$OUT\"";
  // Because EngineFixture calls recipe before CachedFixture, an unknown name throws here before
  // anything is built.
  throw std::runtime_error("no fixture recipe for " + name);
}

}  // namespace

// The recipe text is built on every call, including calls where the cached file already exists.
std::string EngineFixture(const std::string& name) { return CachedFixture("engine", name, recipe(name)); }

TRunRecord RunToEnd(engine::TAVConverter& converter, base::TQueueDispatcher& dispatcher,
                    const std::function<void(engine::TAVConverter&)>& onProgress) {
  // The handlers capture this local record by reference, and the loops below keep the function
  // from returning until the run is over.
  TRunRecord record;
  converter.OnProgress = [&](engine::TAVConverter& c) {
    // A run of progress events is recorded as one "progress" entry, while Progress counts each
    // one.
    if (record.Events.empty() || record.Events.back() != "progress") record.Events.push_back("progress");
    ++record.Progress;
    if (onProgress) onProgress(c);
  };
  converter.OnStopped = [&](engine::TAVConverter&) {
    record.Events.push_back("stopped");
    ++record.Stopped;
  };
  converter.OnComplete = [&](engine::TAVConverter&) {
    record.Events.push_back("complete");
    ++record.Completed;
  };
  // Lines come on the worker's thread; the record is read only after the worker has ended.
  converter.OnLog = [&record, own = converter.OnLog](engine::TAVConverter& c, int level, const std::string& line) {
    record.Log.push_back(line);
    if (own) own(c, level, line);
  };
  // A refused start throws, so no test waits on a run that never began.
  if (!converter.Start()) throw std::runtime_error("Start refused");
  while (record.Completed == 0) dispatcher.waitForMessages(std::chrono::milliseconds(20));
  // The worker ends right after the completion call.
  while (converter.Busy()) dispatcher.waitForMessages(std::chrono::milliseconds(1));
  return record;
}

// Clearing both lists first leaves exactly the one input and the one output.
void SetFiles(engine::TAVConverter& converter, const std::string& input, const std::string& output) {
  converter.InputFiles().Clear();
  converter.InputFiles().Add(input);
  converter.OutputFiles().Clear();
  converter.OutputFiles().Add(output);
}

}  // namespace vc::test
