/*
 * Builds the colour test clips with the ffmpeg program through FfmpegFixture, and measures
 * pictures with DecodeRaw. The two 10-bit clips share one encoder prefix and are made at most once
 * per process, their paths held in function-local statics. SolidColourClip caches a separate file
 * for each size and kind. MeanLuma turns any file's decoded luma into one mean that tests compare
 * with expected levels.
 */
#include "support/ColourFixtures.h"

#include <numeric>

#include "base/Format.h"
#include "support/Decode.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

namespace vc::test {

namespace {
// Ends in a space because HlgClip appends its colour tags right after it, so both clips encode the
// same pictures.
constexpr const char* kTenBitPicture =
    "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -vf format=yuv420p10le "
    "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le -tag:v hvc1 ";
// The H.264 and HEVC decoders give full-range pictures as yuvj420p, which every scaler already
// reads as full range; the VP9 decoder gives yuv420p with the range only in the picture's tags.
constexpr const char* kFullRangeEncoder = "-c:v libvpx-vp9 -deadline realtime";

}  // namespace

const std::string& HevcTenBitClip() {
  static const std::string clip = FfmpegFixture("colour", "hevc10.mp4", kTenBitPicture);
  return clip;
}

const std::string& HlgClip() {
  static const std::string clip =
      FfmpegFixture("colour", "hlg.mp4",
                    std::string(kTenBitPicture) + "-color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc");
  return clip;
}

std::string SolidColourClip(int width, int height, TSolidColour kind) {
  const bool sd = kind == TSolidColour::Bt601 || kind == TSolidColour::Bt601Full;
  const bool full = kind == TSolidColour::Bt601Full;
  const char* tag = sd ? "smpte170m" : "bt709";
  // Bt709Untagged gets no colour options at all, although its samples are still converted with the
  // bt709 matrix and limited range.
  const std::string tags = kind == TSolidColour::Bt709Untagged
                               ? std::string()
                               : base::Format("-color_primaries %s -color_trc %s -colorspace %s -color_range %s", tag,
                                              tag, tag, full ? "pc" : "tv");
  // The name carries the enum's value, so Bt601Full at 64x48 becomes solid-64x48-2.mp4 and each
  // kind and size is cached apart; %02X turns kSolidColour into the source colour 0xC02040.
  return FfmpegFixture(
      "colour", base::Format("solid-%dx%d-%d.mp4", width, height, static_cast<int>(kind)),
      base::Format("-f lavfi -i color=c=0x%02X%02X%02X:size=%dx%d:rate=25:duration=1 "
                   "-vf format=rgb24,scale=out_color_matrix=%s:out_range=%s,format=yuv420p %s %s",
                   kSolidColour[0], kSolidColour[1], kSolidColour[2], width, height, sd ? "bt601" : "bt709",
                   full ? "full" : "limited", full ? kFullRangeEncoder : "-c:v libx264", tags.c_str()));
}

double MeanLuma(const std::string& file, const std::string& filters) {
  // extractplanes=y comes last so that the caller's filters act on the whole picture before only
  // luma is kept.
  const std::string chain = filters.empty() ? "extractplanes=y" : filters + ",extractplanes=y";
  const std::string luma = DecodeRaw(file, "-vf " + ShellQuoted(chain) + " -f rawvideo -pix_fmt gray");
  // An ffmpeg failure gives no bytes, which shows up here as -1.
  if (luma.empty()) return -1;
  // Each char is read as unsigned, so a sample of 0xC0 adds 192 rather than a negative value where
  // char is signed.
  const double sum = std::accumulate(luma.begin(), luma.end(), 0.0,
                                     [](double total, char sample) { return total + static_cast<unsigned char>(sample); });
  return sum / static_cast<double>(luma.size());
}

}  // namespace vc::test
