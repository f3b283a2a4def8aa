#pragma once
// Clips whose colour the engine must carry or change: high bit depth, HDR transfer and tagged
// matrices, made with the ffmpeg program on first use (Fixtures.h).
#include <string>

namespace vc::test {

// 2 s of testsrc2, 320x240 at 25 fps, HEVC Main 10 (libx265, yuv420p10le) in MP4, untagged.
const std::string& HevcTenBitClip();
// The same picture as 10-bit HEVC tagged HLG: BT.2020 primaries and matrix, transfer arib-std-b67.
const std::string& HlgClip();
// How SolidColourClip's samples are made and tagged.
enum class TSolidColour {
  Bt709,          // BT.709 matrix, limited range; primaries, transfer and matrix tagged bt709 (H.264)
  Bt601,          // BT.601 matrix, limited range, tagged smpte170m (H.264)
  Bt601Full,      // BT.601 in full range, tagged so, as VP9: decoded as yuv420p tagged pc, not yuvj420p
  Bt709Untagged,  // BT.709 samples without any colour tag (H.264)
};
// 1 s of one colour (RGB C0 20 40) at width x height in MP4.
std::string SolidColourClip(int width, int height, TSolidColour kind);
// The colour of SolidColourClip's pictures.
inline constexpr unsigned char kSolidColour[3] = {0xC0, 0x20, 0x40};

// The ffmpeg program's tone-mapping of an HDR file to BT.709 SDR (zscale and tonemap), which
// the engine's pictures are compared with: the filter text of its -vf.
inline constexpr const char* kToneMapOracle =
    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=hable:desat=0,"
    "zscale=t=bt709:m=bt709:r=tv,format=yuv420p";

// Mean of the luma samples (0..255) of the pictures ffmpeg decodes from file; -1 when it cannot.
double MeanLuma(const std::string& file, const std::string& filters = "");

}  // namespace vc::test
