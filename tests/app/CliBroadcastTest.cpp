// Broadcast recordings and DVD ranges through built-in profiles, the ffmpeg program as the oracle:
// interlaced pictures come out whole, or with their fields where the target codes them, and the
// field order tag says which; pictures and sound stay together when the pictures start after the
// sound or the conversion starts inside a chapter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/CliTestHome.h"
#include "support/BroadcastFixtures.h"
#include "support/Probe.h"
#include "support/SyncMeasure.h"
#include "support/TestSupport.h"

using namespace vc;

namespace {

class CliBroadcastTest : public test::TCliTestHome {
 protected:
  // The target written by convert with args and the profile, or empty when the run failed.
  std::string convert(const std::string& args, const std::string& profile, const std::string& name) {
    const std::string target = root.Path() + "/" + name;
    std::string out;
    const int rc = cli("convert --profile '" + profile + "' " + args + " -o '" + target + "'", &out);
    EXPECT_EQ(rc, 0) << out;
    return rc == 0 ? target : std::string();
  }
};

}  // namespace

TEST_F(CliBroadcastTest, InterlacedPicturesAreWovenUnlessTheTargetCodesTheFields) {
  const std::string topFirst = test::InterlacedBroadcast(true);
  struct TCase {
    std::string Source;
    const char* Profile;
    const char* Target;
    const char* FieldOrder;  // ffprobe's for the output
  } cases[] = {
      {topFirst, "Matroska Video", "tff.mkv", "progressive"},
      {topFirst, "DVD MPEG TS(PAL)", "tff.vob", "tt"},
      {test::InterlacedBroadcast(false), "DVD MPEG TS(PAL)", "bff.vob", "bb"},
      {topFirst, "DVD MPEG2 PS(NTSC)", "ntsc.vob", "progressive"},  // 480 lines: the fields cannot stay apart
      // Its first interlaced picture brings the deinterlacer; the output is tagged progressive already.
      {test::InterlacedAfterProgressive(), "DVD MPEG TS(PAL)", "mixed.vob", "progressive"},
  };
  for (const auto& c : cases) {
    const std::string target = convert("'" + c.Source + "'", c.Profile, c.Target);
    if (target.empty()) continue;
    std::string order = test::ProbeCsv(target, "-select_streams v -show_entries stream=field_order");
    order = order.substr(0, order.find_first_of(",\n"));
    EXPECT_EQ(order, c.FieldOrder) << c.Target;
    // idet sees what the pictures are, whatever the tag says; it cannot tell for some.
    const test::TFieldCounts fields = test::DetectFields(target);
    const int expected = order == "tt" ? fields.TopFirst : order == "bb" ? fields.BottomFirst : fields.Progressive;
    EXPECT_GT(expected, (fields.Total() - fields.Undetermined) * 8 / 10) << c.Target << ": TFF " << fields.TopFirst << " BFF "
                                                 << fields.BottomFirst << " progressive " << fields.Progressive;
  }
}

// ±20 ms: half a picture at 25 pictures per second, the least a constant rate can promise.
TEST_F(CliBroadcastTest, PicturesAndSoundStayTogetherWhenThePicturesStartLaterOrInsideAChapter) {
  const std::string late = "'" + test::LateVideoBroadcast() + "'";
  const std::string dvd = test::FlashClickDvd();
  struct TCase {
    std::string Args;
    const char* Profile;
    const char* Target;
  } cases[] = {
      {late, "IPhone H264 Video", "late.mp4"},
      {late, "IPad H264 Video", "late-ipad.mp4"},
      {"'" + test::LateVideoPhoneClip() + "'", "IPhone H264 Video", "phone.mp4"},
      {"--dvd '" + dvd + "' --title 1 --chapters 2-3", "IPhone H264 Video", "range.mp4"},
      {"--dvd '" + dvd + "' --title 1 --chapters 2-3 --start 1", "IPhone H264 Video", "range-start.mp4"},
      {"'" + dvd + "/VIDEO_TS/VTS_01_1.VOB' --start 2.8", "IPhone H264 Video", "program-start.mp4"},
  };
  for (const auto& c : cases) {
    const std::string target = convert(c.Args, c.Profile, c.Target);
    if (target.empty()) continue;
    const std::vector<double> offsets = test::FlashClickOffsets(target);  // ms
    EXPECT_GE(offsets.size(), 3u) << c.Target;
    for (const double offset : offsets) EXPECT_LE(std::fabs(offset), 20.0) << c.Target;
  }
}
