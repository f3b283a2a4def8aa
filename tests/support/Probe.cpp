/*
 * Reads what the ffprobe and ffmpeg programs report about a file, through RunCommand. TProbe runs
 * ffprobe once in its constructor with flat output and stores each key=value line in a map. Its
 * accessors look values up by building keys such as "streams.stream.N.key". A missing key comes
 * back as an empty string, and the numeric readers turn empty, "N/A" or unparsable text into -1.
 * The free functions each run one narrow ffprobe query in CSV form and take the value on its first
 * line.
 */
#include "support/Probe.h"

#include <sstream>

#include "support/TestSupport.h"

namespace vc::test {

namespace {

// -1 is the sentinel for every absent value. For example, "2.040000" gives 2.04, while "abc" makes
// stod throw and gives -1.
double number(const std::string& text) {
  if (text.empty() || text == "N/A") return -1;
  try {
    return std::stod(text);
  } catch (...) {
    return -1;
  }
}

// The first value ProbeCsv gives for options; -1 when none.
double firstNumber(const std::string& file, const std::string& options) {
  const std::string out = ProbeCsv(file, options);
  // Only the first line counts, so with two video streams "50\n30\n" gives 50. An empty ProbeCsv
  // result makes find return npos, the substring is empty, and the value is -1.
  return number(out.substr(0, out.find('\n')));
}

}  // namespace

TProbe::TProbe(const std::string& file, const std::string& extra) {
  std::string text;
  // FOk reflects only ffprobe's exit status; the map is still filled from whatever was printed.
  // stderr is discarded so error text never becomes keys. extra is inserted unquoted, so it can
  // carry several options.
  FOk = RunCommand("ffprobe -v error -show_streams -show_format -count_packets " + extra + " -of flat " +
                       ShellQuoted(file) + " 2>/dev/null",
                   &text) == 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Quotes are stripped only when they enclose the whole value, so codec_name="mpeg4" stores
    // mpeg4 and unquoted numbers stay as they are. A repeated key keeps its last value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    FValues[line.substr(0, eq)] = value;
  }
}

std::string TProbe::Get(const std::string& key) const {
  const auto found = FValues.find(key);
  return found == FValues.end() ? std::string() : found->second;
}

std::string TProbe::Stream(int index, const std::string& key) const {
  return Get("streams.stream." + std::to_string(index) + "." + key);
}

double TProbe::StreamNumber(int index, const std::string& key) const { return number(Stream(index, key)); }

double TProbe::FormatNumber(const std::string& key) const { return number(Get("format." + key)); }

int TProbe::StreamCount() const {
  const std::string v = Get("format.nb_streams");
  // If nb_streams is absent, the count is 0, so StreamOfType never loops and returns -1.
  return v.empty() ? 0 : std::stoi(v);
}

int TProbe::StreamOfType(const std::string& type) const {
  for (int i = 0; i < StreamCount(); ++i)
    if (Stream(i, "codec_type") == type) return i;
  return -1;
}

double TProbe::StreamRate(int index) const {
  const std::string text = Stream(index, "r_frame_rate");
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return -1;
  // "25/1" gives 25 and "30000/1001" gives about 29.97. A zero denominator, as in "0/0", or a
  // missing key (no slash) gives -1.
  const double den = std::stod(text.substr(slash + 1));
  return den > 0 ? std::stod(text.substr(0, slash)) / den : -1;
}

std::string ProbeCsv(const std::string& file, const std::string& options) {
  std::string out;
  // A nonzero exit discards any output and returns empty. stderr is not redirected, so with -v
  // error only error messages reach the test log.
  if (RunCommand("ffprobe -v error " + options + " -of csv=p=0 " + ShellQuoted(file), &out) != 0) return {};
  return out;
}

double ProbeDuration(const std::string& file) { return firstNumber(file, "-show_entries format=duration"); }

int CountVideoFrames(const std::string& file) {
  // -count_frames decodes the stream, so this is slower than counting packets. A -1 from
  // firstNumber stays -1 after the cast.
  return static_cast<int>(firstNumber(file, "-count_frames -select_streams v -show_entries stream=nb_read_frames"));
}

int CountVideoPackets(const std::string& file) {
  return static_cast<int>(firstNumber(file, "-count_packets -select_streams v -show_entries stream=nb_read_packets"));
}

bool DecodesCleanly(const std::string& file) {
  std::string errors;
  const int rc = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuoted(file) + " -f null - 2>&1", &errors);
  // The command merges stderr into the captured text with 2>&1. So the file counts as clean only
  // if the exit status is 0 and ffmpeg printed no error-level message at all.
  return rc == 0 && errors.empty();
}

}  // namespace vc::test
