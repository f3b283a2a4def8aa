#include <gtest/gtest.h>

#include <string>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;

namespace {

class CliDvdProfileTest : public test::TCliTestHome {};

// A program stream of 2 s with two sound tracks, the first with firstLayout and the second with
// secondLayout ("mono" or "stereo").
std::string twoTracks(const std::string& firstLayout, const std::string& secondLayout) {
  return test::FfmpegFixture(
      "app", "two-tracks-" + firstLayout + "-" + secondLayout + ".mpg",
      "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
      "-f lavfi -i sine=frequency=880:sample_rate=48000 -filter_complex "
      "\"[1]aformat=channel_layouts=" + firstLayout + "[a];[2]aformat=channel_layouts=" + secondLayout + "[b]\" "
      "-map 0 -map [a] -map [b] -t 2 -c:v mpeg2video -c:a mp2 -f vob");
}

}  // namespace

// The "DVD" profile keeps the channel count of the source: that of the track converted (the
// first), whatever the other tracks have.
TEST_F(CliDvdProfileTest, TheDvdProfileTakesTheChannelsOfTheConvertedTrack) {
  struct TCase {
    const char* First;
    const char* Second;
    const char* Channels;
  };
  for (const TCase& c : {TCase{"mono", "stereo", "1\n"}, TCase{"stereo", "mono", "2\n"}}) {
    SCOPED_TRACE(testing::Message() << c.First << " then " << c.Second);
    const std::string source = twoTracks(c.First, c.Second);
    const std::string target = root.Path() + "/out.vob";
    std::string out;
    ASSERT_EQ(cli("convert --overwrite --profile DVD '" + source + "' -o '" + target + "'", &out), 0) << out;
    EXPECT_EQ(test::ProbeCsv(target, "-select_streams a -show_entries stream=channels"), c.Channels) << out;
  }
}
