#pragma once
// The ffprobe and ffmpeg programs as an oracle independent of our media code: what a written file
// holds, as they read it.
#include <map>
#include <string>

namespace vc::test {

// ffprobe's flat output (-show_streams -show_format -count_packets) as key=value
// ("streams.stream.0.codec_name" -> "mpeg4"; quotes removed). extra adds ffprobe options.
class TProbe final {
 public:
  explicit TProbe(const std::string& file, const std::string& extra = "");
  bool Ok() const { return FOk; }
  std::string Get(const std::string& key) const;
  std::string Stream(int index, const std::string& key) const;
  // A number of stream index or of the format; -1 when ffprobe gives none ("N/A").
  double StreamNumber(int index, const std::string& key) const;
  double FormatNumber(const std::string& key) const;
  int StreamCount() const;
  int StreamOfType(const std::string& type) const;  // first stream of codec_type, -1 when none
  double StreamRate(int index) const;               // r_frame_rate in frames per second, -1 when none

 private:
  std::map<std::string, std::string> FValues;
  bool FOk = false;
};

// What ffprobe prints for options (a -show_entries selection and the like) as bare values, one
// line per section and columns separated by ','; empty when ffprobe cannot read the file.
std::string ProbeCsv(const std::string& file, const std::string& options);
// The container's duration in seconds; -1 when ffprobe cannot read it.
double ProbeDuration(const std::string& file);
// The pictures ffprobe decodes from the file's video; -1 when it cannot read the file.
int CountVideoFrames(const std::string& file);
// The packets of the file's video, read without decoding; -1 when ffprobe cannot read the file.
int CountVideoPackets(const std::string& file);
// True when the ffmpeg program decodes the whole file without an error message.
bool DecodesCleanly(const std::string& file);

}  // namespace vc::test
