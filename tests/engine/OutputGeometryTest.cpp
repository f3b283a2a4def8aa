// The output size and shape for upright and quarter-turned sources, odd sizes, profile sizes,
// mandated disc sizes and the fit-within box.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/OutputGeometry.h"

namespace vc::test {
namespace {

using engine::ComputeOutputGeometry;
using engine::TGeometryRequest;
using engine::TOutputGeometry;

// One case: a request with the expected picture size (the scaled picture) and frame size (the
// encoded frame, larger than the picture when padding is added).
struct TGeometryCase {
  const char* Name;
  TGeometryRequest Request;
  int PictureWidth, PictureHeight, FrameWidth, FrameHeight;
  AVRational SampleAspect;  // 0/0: not checked exactly, only the display shape
  double Shape;             // display width / height the output must show (within 0.5%); 0: not checked
};

// gtest prints only the case's name when a case fails.
void PrintTo(const TGeometryCase& c, std::ostream* os) { *os << c.Name; }

// Requests: source w, h, aspect (0 unknown), quarter turn, profile size, box, fixed frame, multiples.
TGeometryRequest req(int w, int h, double aspect, bool turn, int fw = 0, int fh = 0, int mw = 0, int mh = 0,
                     bool fixed = false, int multiple = 2) {
  // The one multiple is used for both the width and the height multiple.
  return {w, h, aspect, turn, fw, fh, mw, mh, fixed, multiple, multiple};
}

// Example: LandscapeFillsTheProfileSize stretches 320x240 at 4:3 to 480x320 with sample aspect
// 8/9, and 480 × 8/9 / 320 = 4/3, so the shape is kept. DiscPortraitPillarboxedIn4by3 places a
// 304x576 picture in a 720x576 frame at 16/15, where 304 × 16/15 / 576 ≈ 0.563, close to 9/16.
const TGeometryCase kCases[] = {
    // Source size
    {"UprightKeepsItsSize", req(320, 240, 4.0 / 3, false), 320, 240, 320, 240, {1, 1}, 4.0 / 3},
    {"UnknownSampleAspectStaysUnset", req(320, 240, 0, false), 320, 240, 320, 240, {0, 1}, 0},
    {"QuarterTurnGivesPortrait", req(320, 180, 16.0 / 9, true), 180, 320, 180, 320, {1, 1}, 9.0 / 16},
    {"AnamorphicKeepsItsSampleAspect", req(720, 576, 16.0 / 9, false), 720, 576, 720, 576, {64, 45}, 16.0 / 9},
    {"AnamorphicTurnedInvertsIt", req(720, 576, 16.0 / 9, true), 576, 720, 576, 720, {45, 64}, 9.0 / 16},
    // Odd sizes: the nearest even sides, halves going down; square within 1% stays square.
    {"Odd719x405", req(719, 405, 0, false), 718, 404, 718, 404, {0, 1}, 0},
    {"Odd853x480", req(853, 480, 853.0 / 480, false), 852, 480, 852, 480, {1, 1}, 0},
    {"Odd720x405", req(720, 405, 0, false), 720, 404, 720, 404, {0, 1}, 0},
    {"OddTurned", req(719, 405, 0, true), 404, 718, 404, 718, {0, 1}, 0},
    {"OddAnamorphicShapeBySampleAspect", req(719, 576, 16.0 / 9, false), 718, 576, 718, 576, {0, 0}, 16.0 / 9},
    {"OddForABlockEncoder", req(719, 405, 0, false, 0, 0, 0, 0, false, 4), 720, 404, 720, 404, {0, 1}, 0},
    {"OddWithoutChromaSubsampling", req(719, 405, 0, false, 0, 0, 0, 0, false, 1), 719, 405, 719, 405, {0, 1}, 0},
    // A profile's size
    {"LandscapeFillsTheProfileSize", req(320, 240, 4.0 / 3, false, 480, 320), 480, 320, 480, 320, {8, 9}, 4.0 / 3},
    {"PortraitSwapsTheDeviceBox", req(320, 180, 16.0 / 9, true, 480, 320), 270, 480, 270, 480, {1, 1}, 9.0 / 16},
    {"PortraitIntoASquarishBox", req(320, 180, 16.0 / 9, true, 320, 240), 180, 320, 180, 320, {1, 1}, 9.0 / 16},
    {"StoredPortraitSwapsToo", req(1080, 1920, 0, false, 480, 320), 270, 480, 270, 480, {0, 1}, 9.0 / 16},
    {"PortraitIntoAPortraitBoxFillsIt", req(320, 180, 16.0 / 9, true, 240, 320), 240, 320, 240, 320, {3, 4}, 9.0 / 16},
    // Mandated disc and DV sizes
    {"DiscPortraitPillarboxedIn4by3", req(1920, 1080, 16.0 / 9, true, 720, 576, 0, 0, true), 304, 576, 720, 576,
     {16, 15}, 4.0 / 3},
    {"DiscNtscPortrait", req(1920, 1080, 16.0 / 9, true, 720, 480, 0, 0, true), 304, 480, 720, 480, {8, 9}, 4.0 / 3},
    {"DiscLandscapeFillsAsBefore", req(320, 240, 4.0 / 3, false, 720, 576, 0, 0, true), 720, 576, 720, 576, {16, 15},
     4.0 / 3},
    {"DiscIgnoresTheBox", req(320, 240, 4.0 / 3, false, 720, 576, 320, 240, true), 720, 576, 720, 576, {16, 15}, 4.0 / 3},
    // The fit-within box
    {"BoxNeverEnlarges", req(640, 360, 16.0 / 9, false, 0, 0, 1920, 1080), 640, 360, 640, 360, {1, 1}, 16.0 / 9},
    {"BoxShrinks1080pTo720p", req(1920, 1080, 16.0 / 9, false, 0, 0, 1280, 720), 1280, 720, 1280, 720, {1, 1}, 16.0 / 9},
    {"BoxTurnsForAStoredPortrait", req(1080, 1920, 9.0 / 16, false, 0, 0, 1920, 1080), 1080, 1920, 1080, 1920, {1, 1},
     9.0 / 16},
    {"BoxTurnsForATurnedPicture", req(1920, 1080, 16.0 / 9, true, 0, 0, 1280, 720), 720, 1280, 720, 1280, {1, 1},
     9.0 / 16},
    {"BoxTurnsForALandscapePicture", req(1920, 1080, 16.0 / 9, false, 0, 0, 720, 1280), 1280, 720, 1280, 720, {1, 1},
     16.0 / 9},
    {"BoxAppliesToTheProfileSize", req(320, 240, 4.0 / 3, false, 1280, 720, 640, 480), 640, 360, 640, 360, {0, 0}, 4.0 / 3},
    {"BoxKeepsAnamorphicShape", req(720, 576, 16.0 / 9, false, 0, 0, 640, 360), 450, 360, 450, 360, {0, 0}, 16.0 / 9},
    {"BoxRoundsWithinAnOddBox", req(1920, 1080, 16.0 / 9, false, 0, 0, 719, 405), 718, 404, 718, 404, {1, 1}, 0},
    {"BoxOnAnOddSource", req(853, 480, 853.0 / 480, false, 0, 0, 640, 360), 640, 360, 640, 360, {1, 1}, 0},
};

class OutputGeometryTest : public ::testing::TestWithParam<TGeometryCase> {};

TEST_P(OutputGeometryTest, GivesTheSizeAndKeepsTheShape) {
  const TGeometryCase& c = GetParam();
  const TOutputGeometry g = ComputeOutputGeometry(c.Request);
  EXPECT_EQ(g.PictureWidth, c.PictureWidth);
  EXPECT_EQ(g.PictureHeight, c.PictureHeight);
  EXPECT_EQ(g.FrameWidth, c.FrameWidth);
  EXPECT_EQ(g.FrameHeight, c.FrameHeight);
  // A case whose expected sample aspect has denominator 0 skips the exact check; {0, 1} still
  // demands an unset sample aspect (num 0).
  if (c.SampleAspect.den != 0) {
    EXPECT_EQ(g.SampleAspect.num, c.SampleAspect.num);
    EXPECT_EQ(g.SampleAspect.den, c.SampleAspect.den);
  }
  // Whatever the rounding, the file shows the picture's shape; a padded frame shows the frame's.
  const double sar = g.SampleAspect.num ? av_q2d(g.SampleAspect) : 1.0;
  // Worked example: a 720x576 frame at 16/15 shows 720 × 16/15 / 576 = 4/3.
  const double shown = static_cast<double>(g.FrameWidth) * sar / g.FrameHeight;
  double expected = c.Shape;
  // With no shape given, the expected shape is the source aspect, or else width / height, inverted
  // for a quarter turn; for Odd719x405 that is 719/405 ≈ 1.775, against 718/404 ≈ 1.777 shown.
  if (expected == 0) {
    const double a = c.Request.SourceAspect ? c.Request.SourceAspect
                                            : static_cast<double>(c.Request.SourceWidth) / c.Request.SourceHeight;
    expected = c.Request.QuarterTurn ? 1 / a : a;
  }
  // Within 0.5% when a sample aspect is set and 1.5% when none is, where only the rounded sides
  // carry the shape.
  EXPECT_NEAR(shown / expected, 1.0, g.SampleAspect.num ? 0.005 : 0.015) << shown << " against " << expected;
  EXPECT_EQ(g.FrameWidth % c.Request.WidthMultiple, 0);
  EXPECT_EQ(g.FrameHeight % c.Request.HeightMultiple, 0);
  // Only the picture width is checked against the multiple, not the picture height.
  EXPECT_EQ(g.PictureWidth % c.Request.WidthMultiple, 0);
}

// Each instance is named after its case, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Geometry, OutputGeometryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TGeometryCase>& info) { return std::string(info.param.Name); });

TEST(EncoderSizeMultiples, FollowChromaSubsamplingAndEncoderBlocks) {
  struct TRow {
    AVCodecID Codec;
    AVPixelFormat Format;
    int Width, Height;
  };
  // 4:2:0 needs even sides, 4:2:2 only an even width, RGB none, and 4:1:1 a width that is a
  // multiple of 4; RV20 at 4:2:0 expects 4 by 4, more than its subsampling alone requires.
  const TRow rows[] = {
      {AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, 2, 2},  {AV_CODEC_ID_MPEG2VIDEO, AV_PIX_FMT_YUV422P, 2, 1},
      {AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24, 1, 1},     {AV_CODEC_ID_DVVIDEO, AV_PIX_FMT_YUV411P, 4, 1},
      {AV_CODEC_ID_RV20, AV_PIX_FMT_YUV420P, 4, 4},  {AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, 2, 2},
  };
  for (const TRow& row : rows) {
    const engine::TSizeMultiples m = engine::EncoderSizeMultiples(avcodec_find_encoder(row.Codec), row.Format);
    EXPECT_EQ(m.Width, row.Width) << avcodec_get_name(row.Codec);
    EXPECT_EQ(m.Height, row.Height) << avcodec_get_name(row.Codec);
  }
}

}  // namespace
}  // namespace vc::test
