// velocast-cli and the Modern category: the listing with each profile's facts, and the size
// choice of --max-size stored with the conversion.
#include <gtest/gtest.h>

#include "CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

namespace vc::test {
namespace {

class CliModernTest : public TCliTestHome {};

TEST_F(CliModernTest, ProfilesListTheModernCategoryLastWithItsFacts) {
  std::string out;
  ASSERT_EQ(cli("profiles", &out), 0) << out;
  const size_t modern = out.find("\nModern\n");
  ASSERT_NE(modern, std::string::npos) << out;
  EXPECT_NE(out.find("Apple TV\n"), std::string::npos);
  EXPECT_LT(out.find("Apple TV\n"), modern);
  EXPECT_NE(out.find("  MP4 H.265 (quality)\tH.265 constant quality CRF 26 (10-bit from deeper sources), AAC 160 kbit/s, MP4\n",
                     modern),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  MKV Same as source (remux)\tevery stream copied, no re-encode, Matroska\n", modern),
            std::string::npos);
  EXPECT_NE(out.find("  FLAC Audio (lossless)\tFLAC lossless, FLAC\n", modern), std::string::npos);

  ASSERT_EQ(cli("profiles --all", &out), 0);
  EXPECT_NE(out.find("WebM VP9 + Opus\tTAVModernProfile\t.webm\tModern\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Opus Audio (160)\tTAVModernProfile\t.opus\tModern\n"), std::string::npos) << out;
}

TEST_F(CliModernTest, MaxSizeIsStoredWithTheConversionAndNeverEnlarges) {
  const std::string target = root.File("small.mp4");
  std::string out;
  ASSERT_EQ(cli("convert --profile 'MP4 H.264 (quality)' --max-size 720p '" + SmallClip() + "' -o '" + target + "'", &out),
            0)
      << out;
  // A 160x120 source fits the box as it is.
  EXPECT_EQ(ProbeCsv(target, "-select_streams v -show_entries stream=width,height"), "160,120\n");
  const std::string settings = sql("select ConvertSettings from Conversions");
  EXPECT_NE(settings.find("<MaxFrameWidth>1280</MaxFrameWidth><MaxFrameHeight>720</MaxFrameHeight>"), std::string::npos)
      << settings;

  // Refused before anything runs: a size no choice names, and a profile without size choices.
  for (const char* args : {"--profile 'MP4 H.264 (quality)' --max-size 1000p", "--profile 'MP3 Audio' --max-size 720p",
                           "--profile 'MKV Same as source (remux)' --max-size 720p"}) {
    EXPECT_EQ(cli(std::string("convert ") + args + " '" + SmallClip() + "' -o '" + root.File("x.mkv") + "'", &out), 2)
        << args;
    EXPECT_EQ(out.find("Converting"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vc::test
