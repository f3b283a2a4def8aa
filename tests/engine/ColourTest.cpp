// The pixel format an encoder is opened with, and the colour of what it encodes: 8-bit 4:2:0
// for playback, high bit depth only when asked, HDR tone-mapped for 8-bit targets, and tags that
// say what the pictures are. Checked with the ffmpeg program as the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EngineTestSupport.h"
#include "engine/PixelFormatChoice.h"
#include "media/ColourFilters.h"
#include "support/ColourFixtures.h"
#include "support/Decode.h"
#include "support/Probe.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

using namespace vc;
using namespace vc::test;
using engine::TAVConverter;

namespace {

TEST(PixelFormatChoiceTest, LossyEncodersGetEightBit420UnlessTheOptionsSayOtherwise) {
  struct TCase {
    const char* Source;
    const char* Encoder;
    bool Named, Keep, FullRange;
    int Compliance;
    const char* Chosen;
  } cases[] = {
      // Playback targets: the 8-bit 4:2:0 format whatever the source's depth or chroma.
      {"yuv420p10le", "libx264", false, false, false, 0, "yuv420p"},
      {"yuv422p", "libx264", false, false, false, 0, "yuv420p"},
      {"yuv444p12le", "libx265", false, false, false, 0, "yuv420p"},
      {"yuv422p", "mpeg2video", false, false, false, 0, "yuv420p"},
      {"yuvj420p", "libx264", false, false, false, 0, "yuv420p"},
      {"gbrp", "libx265", false, false, false, 0, "yuv420p"},
      // Full range asked for: the full-range format where the encoder has one.
      {"yuv420p10le", "libx264", false, false, true, 0, "yuvj420p"},
      {"yuv420p", "mpeg4", false, false, true, 0, "yuv420p"},
      // Keeping the depth: 10-bit 4:2:0 from a deeper source where the encoder has it.
      {"yuv420p10le", "libx264", false, true, false, 0, "yuv420p10le"},
      {"yuv422p10le", "libx265", false, true, false, 0, "yuv420p10le"},
      {"yuv420p12le", "libvpx-vp9", false, true, false, 0, "yuv420p10le"},
      {"yuv420p10le", "mpeg4", false, true, false, 0, "yuv420p"},
      {"yuv420p", "libx264", false, true, false, 0, "yuv420p"},
      // MJPEG takes the full-range layout at normal compliance, the limited one below it.
      {"yuv420p10le", "mjpeg", false, false, false, 0, "yuvj420p"},
      {"yuv420p", "mjpeg", false, false, false, -1, "yuv420p"},
      // A format the options name is kept where the encoder has it.
      {"yuv422p", "dvvideo", true, false, false, 0, "yuv422p"},
      {"yuv411p", "dvvideo", true, false, false, 0, "yuv411p"},
      {"yuv422p10le", "libx264", true, false, false, 0, "yuv422p10le"},
      // Lossless encoders keep the source's format as before, or take their first.
      {"rgb24", "png", false, false, false, 0, "rgb24"},
      {"yuv420p10le", "ffv1", false, false, false, 0, "yuv420p10le"},
      {"yuv420p", "gif", false, false, false, 0, "rgb8"},
  };
  for (const auto& c : cases) {
    const AVCodec* codec = avcodec_find_encoder_by_name(c.Encoder);
    ASSERT_NE(codec, nullptr) << c.Encoder;
    const engine::TPixelFormatRequest request{av_get_pix_fmt(c.Source), c.Named, c.Keep, c.FullRange, c.Compliance};
    EXPECT_STREQ(av_get_pix_fmt_name(engine::ChooseEncoderPixelFormat(*codec, request)), c.Chosen)
        << c.Source << " into " << c.Encoder << (c.Named ? " named" : "") << (c.Keep ? " keep" : "")
        << (c.FullRange ? " full" : "");
  }
}

class ColourConversionTest : public ::testing::Test {
 protected:
  // Converts input to output (.mp4) with encoder; options are changed by adjust first.
  void convert(const std::string& input, const std::string& output, const char* encoder,
               const std::function<void(engine::TAVConvertOptions&)>& adjust = {}) {
    TAVConverter converter;
    SetFiles(converter, input, output);
    converter.ConvertOptions().VideoOptions.EncoderVideoCodecName = encoder;
    if (adjust) adjust(converter.ConvertOptions());
    RunToEnd(converter, Dispatcher);
    ASSERT_EQ(converter.ErrorText(), "") << output;
  }
  static std::string colour(const TProbe& probe) {
    return probe.Stream(0, "color_primaries") + "/" + probe.Stream(0, "color_transfer") + "/" +
           probe.Stream(0, "color_space") + "/" + probe.Stream(0, "color_range");
  }

  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
};

TEST_F(ColourConversionTest, TenBitSourceGoesToEightBitHighUnlessTheDepthIsKept) {
  const std::string eight = Dir.File("eight.mp4");
  convert(HevcTenBitClip(), eight, "libx264");
  const TProbe eightProbe(eight);
  EXPECT_EQ(eightProbe.Stream(0, "pix_fmt"), "yuv420p");
  EXPECT_EQ(eightProbe.Stream(0, "profile"), "High");

  const std::string ten = Dir.File("ten.mp4");
  convert(HevcTenBitClip(), ten, "libx264", [](auto& o) { o.VideoOptions.KeepHighBitDepth = true; });
  const TProbe tenProbe(ten);
  EXPECT_EQ(tenProbe.Stream(0, "pix_fmt"), "yuv420p10le");
  EXPECT_EQ(tenProbe.Stream(0, "profile"), "High 10");
}

TEST_F(ColourConversionTest, HlgIntoEightBitIsToneMappedToBt709AsTheFfmpegProgramDoes) {
  const std::string output = Dir.File("sdr.mp4");
  convert(HlgClip(), output, "libx264");
  const TProbe probe(output);
  EXPECT_EQ(probe.Stream(0, "pix_fmt"), "yuv420p");
  EXPECT_EQ(colour(probe), "bt709/bt709/bt709/tv");

  const double oracle = MeanLuma(HlgClip(), kToneMapOracle);
  const double untouched = MeanLuma(HlgClip());
  const double ours = MeanLuma(output);
  ASSERT_GT(oracle, 0);
  // Tone-mapping darkens this picture by more than a third; a few percent is encoding.
  ASSERT_GT(std::abs(untouched - oracle), 0.3 * oracle) << untouched << " " << oracle;
  EXPECT_NEAR(ours, oracle, 0.03 * oracle) << "untouched " << untouched;
}

TEST_F(ColourConversionTest, HlgKeptAtTenBitsKeepsItsTransferAndTags) {
  const std::string output = Dir.File("hdr.mp4");
  convert(HlgClip(), output, "libx265", [](auto& o) { o.VideoOptions.KeepHighBitDepth = true; });
  const TProbe probe(output);
  EXPECT_EQ(probe.Stream(0, "pix_fmt"), "yuv420p10le");
  EXPECT_EQ(colour(probe), "bt2020/arib-std-b67/bt2020nc/tv");
  EXPECT_NEAR(MeanLuma(output), MeanLuma(HlgClip()), 2.0);
}

// A single colour shows a wrong matrix at once: the ffmpeg program turns the output back into
// RGB by its tags, and gets the source's colour only when tags and samples agree. Read with the
// other matrix this colour is 16 to 22 off in red and green; two roundings through 8-bit YUV
// leave up to 8.
TEST_F(ColourConversionTest, MatrixFollowsTheTargetSizeClassAndTheTagsSayIt) {
  using K = TSolidColour;
  struct TCase {
    int SourceWidth, SourceHeight;
    TSolidColour Source;
    int Width, Height;  // pixels; 0 keeps the source's
    bool Copy;
    const char* Colour;  // primaries/transfer/matrix/range
  } cases[] = {
      {1280, 720, K::Bt709, 0, 0, false, "bt709/bt709/bt709/tv"},
      {1280, 720, K::Bt709, 1920, 1080, false, "bt709/bt709/bt709/tv"},
      {1280, 720, K::Bt709, 640, 360, false, "bt709/bt709/smpte170m/tv"},
      {720, 480, K::Bt601, 1280, 720, false, "smpte170m/smpte170m/bt709/tv"},
      // The same format and size: no scaler of the size, the range converted by one of its own.
      {640, 360, K::Bt601Full, 0, 0, false, "smpte170m/smpte170m/smpte170m/tv"},
      {1280, 720, K::Bt709, 0, 0, true, "bt709/bt709/bt709/tv"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string source = SolidColourClip(c.SourceWidth, c.SourceHeight, c.Source);
    const std::string output = Dir.File("solid" + std::to_string(n++) + ".mp4");
    convert(source, output, c.Copy ? "" : "libx264", [&](auto& o) {
      o.VideoOptions.VideoStreamCopy = c.Copy;
      o.VideoOptions.FrameWidth = c.Width;
      o.VideoOptions.FrameHeight = c.Height;
    });
    const TProbe probe(output);
    EXPECT_EQ(colour(probe), c.Colour) << output;
    const std::string rgb = DecodeRaw(output, "-frames:v 1 -f rawvideo -pix_fmt rgb24");
    ASSERT_GE(rgb.size(), 3u) << output;
    const size_t middle = rgb.size() / 2 / 3 * 3;
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(static_cast<unsigned char>(rgb[middle + channel]), kSolidColour[channel], 10)
          << output << " channel " << channel;
  }
}

}  // namespace
