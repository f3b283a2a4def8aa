// The device profiles with today's sources: a 10-bit clip must come out as H.264 a phone or
// tablet decodes (8-bit 4:2:0, High, not High 10), and an HLG clip as BT.709 SDR.
#include <gtest/gtest.h>

#include "CatalogueSupport.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "support/ColourFixtures.h"
#include "support/Probe.h"
#include "tasks/ConversionComposer.h"

namespace vc::test {
namespace {

TEST(DeviceColourTest, TenBitAndHdrSourcesBecomeEightBitBt709High) {
  profiles::TAVProfileList catalogue;
  profiles::BuildCatalogue(catalogue);
  const TTempDir dir;
  // Source is a reference to the fixture's path, so the identity test below works only if
  // HlgClip() returns the same object on every call.
  struct TCase {
    const char* Profile;
    const std::string& Source;
  } cases[] = {
      {"pfIPhone_264", HevcTenBitClip()}, {"pfIPhone_264_tele", HevcTenBitClip()},
      {"pfIPad_H264", HevcTenBitClip()},  {"pfIPad_H264_HQ", HevcTenBitClip()},
      {"pfIPhone_264", HlgClip()},
  };
  int n = 0;
  for (const auto& c : cases) {
    const profiles::TAVProfile* profile = catalogue.FindByName(c.Profile);
    ASSERT_NE(profile, nullptr) << c.Profile;
    engine::TAVConvertOptions options;
    tasks::ApplyProfile(options, *profile);
    // A running number names each output, so the two pfIPhone_264 cases do not overwrite each
    // other.
    const std::string output = dir.File(std::to_string(n++) + profile->Extension());
    const TConversionResult run = RunConversion(options, c.Source, output);
    ASSERT_EQ(run.ErrorText, "") << c.Profile;
    const TProbe probe(output);
    const int video = probe.StreamOfType("video");
    ASSERT_GE(video, 0) << c.Profile;
    EXPECT_EQ(probe.Stream(video, "pix_fmt"), "yuv420p") << c.Profile << " " << c.Source;
    // High rather than High 10, which the phones and tablets decode.
    EXPECT_EQ(probe.Stream(video, "profile"), "High") << c.Profile << " " << c.Source;
    // The colour checks apply only to the HLG source, which must be converted to BT.709.
    if (&c.Source == &HlgClip()) {
      EXPECT_EQ(probe.Stream(video, "color_transfer"), "bt709") << c.Profile;
      EXPECT_EQ(probe.Stream(video, "color_primaries"), "bt709") << c.Profile;
    }
  }
}

}  // namespace
}  // namespace vc::test
