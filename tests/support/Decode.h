#pragma once
// Pictures and sound as the ffmpeg program decodes them: the oracle a written file is compared
// with, independent of our media code.
#include <cstdint>
#include <string>
#include <vector>

namespace vc::test {

// The bytes ffmpeg writes decoding file with outputOptions, which choose the streams and the raw
// format ("-frames:v 1 -f rawvideo -pix_fmt gray"); inputOptions stand before the input
// ("-ss 2"). Empty when ffmpeg fails.
std::string DecodeRaw(const std::string& file, const std::string& outputOptions, const std::string& inputOptions = "");

// The first audio stream of file as signed 16-bit samples (interleaved, in the file's channel
// count unless channels is given).
std::vector<int16_t> DecodeSamples(const std::string& file, int channels = 0);
// The first picture at or after seconds, as 8-bit grey of width x height.
std::vector<uint8_t> DecodeGrey(const std::string& file, double seconds, int width, int height);

}  // namespace vc::test
