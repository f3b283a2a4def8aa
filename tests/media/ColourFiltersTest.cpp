// The colour plan for sources and targets the conversion tests do not make: which conversion is
// chosen, what the output is tagged, and that the filters it names configure in a real graph.
#include <gtest/gtest.h>

#include "media/ColourFilters.h"

namespace vc::media {
namespace {

TEST(ColourFiltersTest, PlansConvertAndTagAsThePicturesAre) {
  // HLG input: BT.2020 primaries and matrix, limited range.
  const TColourTags hlg{AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG};
  const TColourTags pqOnly{AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_SMPTE2084, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED};
  const TColourTags sdr2020{AVCOL_PRI_BT2020, AVCOL_TRC_BT2020_10, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG};
  const TColourTags pal{AVCOL_PRI_BT470BG, AVCOL_TRC_GAMMA28, AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG};
  const TColourTags none{};
  // Only the range is set here, so this target asks for full range and leaves every other tag
  // unspecified.
  const TColourTags askFull{.Range = AVCOL_RANGE_JPEG};
  // ToneMapped and Converts are the expected plan flags. Matrix and Range are the tags the output
  // is expected to carry.
  struct TCase {
    const char* Name;
    TColourPicture Source, Target;
    bool ToneMapped, Converts;
    AVColorSpace Matrix;
    AVColorRange Range;
  } cases[] = {
      {"PQ without other tags", {2160, AV_PIX_FMT_YUV420P10LE, pqOnly}, {1080, AV_PIX_FMT_YUV420P, none},
       true, false, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
      {"HLG into 10 bits", {1080, AV_PIX_FMT_YUV420P10LE, hlg}, {1080, AV_PIX_FMT_YUV420P10LE, none},
       false, false, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG},
      {"HLG into full-range 8 bits", {1080, AV_PIX_FMT_YUV420P10LE, hlg}, {1080, AV_PIX_FMT_YUVJ420P, none},
       true, false, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
      {"RGB into HD", {720, AV_PIX_FMT_RGB24, none}, {720, AV_PIX_FMT_YUV420P, none},
       false, true, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
      {"grey", {480, AV_PIX_FMT_GRAY8, none}, {480, AV_PIX_FMT_YUV420P, none},
       false, false, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG},
      {"SDR BT.2020 keeps its matrix", {1080, AV_PIX_FMT_YUV420P10LE, sdr2020}, {480, AV_PIX_FMT_YUV420P, none},
       false, false, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG},
      {"PAL into SD keeps its tag", {576, AV_PIX_FMT_YUV420P, pal}, {480, AV_PIX_FMT_YUV420P, none},
       false, false, AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG},
      {"untagged SD into PAL size", {480, AV_PIX_FMT_YUV420P, none}, {576, AV_PIX_FMT_YUV420P, none},
       false, false, AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG},
      {"full range asked", {480, AV_PIX_FMT_YUV420P, none}, {480, AV_PIX_FMT_YUV420P, askFull},
       false, true, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG},
      {"untagged HD into RGB", {1080, AV_PIX_FMT_YUV420P, none}, {1080, AV_PIX_FMT_BGRA, none},
       false, true, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED},
      {"SD into RGB", {480, AV_PIX_FMT_YUV420P, none}, {480, AV_PIX_FMT_BGRA, none},
       false, false, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED},
  };
  for (const auto& c : cases) {
    // In these cases an untagged picture gets its matrix from the height. A 576-line target gives
    // BT470BG, and 480 lines with full range asked gives SMPTE170M. Grey and RGB targets stay
    // unspecified.
    const TColourPlan plan = PlanColour(c.Source, c.Target);
    EXPECT_EQ(plan.ToneMapped, c.ToneMapped) << c.Name;
    // A plan converts exactly when it carries scaler options. The options are printed when the
    // check fails.
    EXPECT_EQ(!plan.ScalerOptions.empty(), c.Converts) << c.Name << ": " << plan.ScalerOptions;
    EXPECT_EQ(plan.Output.Matrix, c.Matrix) << c.Name;
    EXPECT_EQ(plan.Output.Range, c.Range) << c.Name;

    // Every filter named takes its options and links between these formats, with and without a
    // scaler of the size.
    for (const bool scaled : {false, true}) {
      TFilterGraphLayout layout;
      // The graph is built on a small 64x32 frame in the source format, which is enough to make
      // the filters configure.
      layout.Source = {64, 32, c.Source.Format, {1, 25}, {1, 1}, {25, 1}};
      // The scaled pass halves the size, so the colour filters must also link next to a scaler.
      if (scaled) layout.ScaleWidth = 32, layout.ScaleHeight = 16;
      AddColourFilters(layout, plan);
      // The sink list ends with AV_PIX_FMT_NONE and allows only the target format. The array stays
      // alive until BuildFilterGraph returns, because the layout keeps only a pointer to it.
      const AVPixelFormat sink[] = {c.Target.Format, AV_PIX_FMT_NONE};
      layout.SinkFormats = sink;
      // A throw here means a named filter rejected its options or the formats could not be linked.
      EXPECT_NO_THROW(BuildFilterGraph(layout)) << c.Name << (scaled ? " scaled" : "");
    }
  }
}

}  // namespace
}  // namespace vc::media
