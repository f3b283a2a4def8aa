/*
 * Runs the ffmpeg program with its output sent to standard output ("-") and collects those bytes
 * through RunCommand. DecodeSamples and DecodeGrey build on DecodeRaw and only reinterpret the raw
 * bytes it returns.
 */
#include "support/Decode.h"

#include <cstring>

#include "support/Fixtures.h"
#include "support/TestSupport.h"

namespace vc::test {

std::string DecodeRaw(const std::string& file, const std::string& outputOptions, const std::string& inputOptions) {
  std::string raw;
  if (RunCommand(std::string(kFfmpeg) + inputOptions + " -i " + ShellQuoted(file) + " " + outputOptions + " -", &raw) != 0)
    return {};
  return raw;
}

std::vector<int16_t> DecodeSamples(const std::string& file, int channels) {
  const std::string ac = channels > 0 ? " -ac " + std::to_string(channels) : "";
  const std::string raw = DecodeRaw(file, "-map 0:a:0" + ac + " -f s16le -c:a pcm_s16le");
  // Two bytes make one sample, so an odd last byte is dropped and an empty decode gives an empty
  // vector; the bytes are copied as they are, matching s16le on a little-endian host.
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

std::vector<uint8_t> DecodeGrey(const std::string& file, double seconds, int width, int height) {
  // The -ss option goes before -i, so the input is seeked and the first picture after that point
  // is taken.
  const std::string raw =
      DecodeRaw(file, "-frames:v 1 -vf scale=" + std::to_string(width) + ":" + std::to_string(height) +
                          " -pix_fmt gray -f rawvideo",
                "-ss " + std::to_string(seconds));
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

}  // namespace vc::test
