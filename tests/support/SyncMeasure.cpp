/*
 * Measures when bright pictures and sound onsets occur, and the field order of video. Each
 * measurement runs ffmpeg with analysis filters into the null muxer and parses the metadata lines
 * the filters print. ffmpegPrint maps the first stream of the given type and writes the metadata
 * printer's output to stdout (file=-), where RunCommand captures it. FlashClickOffsets pairs the
 * flash and click lists. DetectFields reads idet's summary line from the log instead.
 */
#include "support/SyncMeasure.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "support/TestSupport.h"

namespace vc::test {

namespace {

// -copyts keeps the streams' own times, so pictures and sound are read on one clock.
std::string ffmpegPrint(const std::string& file, const std::string& stream, const std::string& filters) {
  std::string out;
  // "-" + stream + "f" forms -vf or -af. The filter chain is wrapped in single quotes, so it must
  // not contain one. The exit status is ignored: a failed run yields empty output and so empty
  // lists.
  RunCommand("ffmpeg -nostdin -hide_banner -loglevel error -copyts -i " + ShellQuoted(file) + " -map 0:" + stream +
                 ":0 -" + stream + "f '" + filters + "' -f null - 2>/dev/null",
             &out);
  return out;
}

}  // namespace

std::vector<double> FlashTimes(const std::string& file) {
  // Lines "frame:N pts:P pts_time:T" then "lavfi.signalstats.YAVG=Y".
  std::istringstream lines(
      ffmpegPrint(file, "v", "signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-"));
  std::vector<double> times;
  // time carries the last pts_time seen, because each YAVG line follows its frame line.
  double time = 0;
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find("pts_time:"); at != std::string::npos) time = std::stod(line.substr(at + 9));
    // A picture counts when YAVG exceeds 128; for example, YAVG=235 after pts_time:1.04 adds 1.04.
    // A flash lasting three pictures adds three times.
    if (const auto at = line.find("YAVG="); at != std::string::npos && std::stod(line.substr(at + 5)) > 128)
      times.push_back(time);
  }
  return times;
}

std::vector<double> ClickTimes(const std::string& file) {
  std::istringstream lines(ffmpegPrint(
      file, "a", "silencedetect=noise=-30dB:duration=0.1,ametadata=mode=print:key=lavfi.silence_end:file=-"));
  std::vector<double> times;
  for (std::string line; std::getline(lines, line);)
    if (const auto at = line.find("silence_end="); at != std::string::npos) times.push_back(std::stod(line.substr(at + 12)));
  return times;
}

std::vector<double> FlashClickOffsets(const std::string& file) {
  const std::vector<double> clicks = ClickTimes(file);
  std::vector<double> offsets;
  // No clicks gives an empty result even when there are flashes; no flashes leaves the loop empty.
  if (clicks.empty()) return offsets;
  for (const double flash : FlashTimes(file)) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const double click : clicks)
      if (std::fabs(flash - click) < std::fabs(nearest)) nearest = flash - click;
    offsets.push_back(nearest * 1000);
  }
  return offsets;
}

TFieldCounts DetectFields(const std::string& file) {
  std::string out;
  // idet prints its totals at info level on stderr. The command merges stderr into the captured
  // text, and grep keeps only the multi-frame line.
  RunCommand("ffmpeg -nostdin -hide_banner -loglevel info -i " + ShellQuoted(file) +
                 " -map 0:v:0 -vf idet -f null - 2>&1 | grep 'Multi frame detection'",
             &out);
  TFieldCounts counts;
  const auto at = out.find("TFF:");
  // If there is no summary, for instance when there is no video, all counts stay 0 and Total() is
  // 0. sscanf stops at the first mismatch and leaves the later fields at 0.
  if (at != std::string::npos)
    std::sscanf(out.c_str() + at, "TFF: %d BFF: %d Progressive: %d Undetermined: %d", &counts.TopFirst,
                &counts.BottomFirst, &counts.Progressive, &counts.Undetermined);
  return counts;
}

}  // namespace vc::test
