#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/DvdOracle.h"
#include "support/Decode.h"
#include "support/DvdFixture.h"
#include "support/Fixtures.h"
#include "support/Probe.h"
#include "support/TestSupport.h"

using namespace vc;

namespace {

// 12 s of testsrc2, whose pictures carry their number and time, as H.264 with a key frame every 2 s.
std::string clipFixture() {
  return test::FfmpegFixture("app", "snapshot-clip.mp4",
                             "-f lavfi -i testsrc2=d=12:s=320x240:r=25 -c:v libx264 -g 50 -pix_fmt yuv420p");
}

// The decoded RGB bytes of a picture file.
std::string rgb(const std::string& file) { return test::DecodeRaw(file, "-f rawvideo -pix_fmt rgb24"); }

// Pixels further apart than decoding differences (MPEG-2 IDCT, scaling to RGB) make.
long differingBytes(const std::string& a, const std::string& b) {
  long differing = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    differing += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 8;
  return differing;
}

}  // namespace

TEST(CliSnapshotTest, PicturesMatchTheFramesTheFfmpegProgramExtracts) {
  const std::string clip = clipFixture();
  test::TTempDir dir;
  const std::string env = "XDG_CONFIG_HOME='" + dir.Path() + "' ";
  const struct {
    const char* at;
    const char* filters;
  } cases[] = {{"0", ""}, {"5", ""}, {"10.04", ""}, {"5", "vflip"}};
  for (const auto& c : cases) {
    const std::string ours = dir.File(std::string("ours-") + c.at + c.filters + ".png");
    const std::string theirs = dir.File(std::string("theirs-") + c.at + c.filters + ".png");
    std::string out;
    ASSERT_EQ(test::RunCommand(env + "'" VELOCAST_CLI_PATH "' snapshot '" + clip + "' --at " + c.at + " -o '" + ours +
                                   "'" + (*c.filters ? std::string(" --filters ") + c.filters : "") + " 2>&1",
                               &out),
              0)
        << out;
    const std::string select = std::string("select=gte(t\\,") + c.at + ")" + (*c.filters ? std::string(",") + c.filters : "");
    ASSERT_EQ(test::RunCommand("ffmpeg -v error -y -i '" + clip + "' -vf '" + select + "' -frames:v 1 '" + theirs + "'"), 0);
    const std::string a = rgb(ours);
    const std::string b = rgb(theirs);
    ASSERT_EQ(a.size(), 320u * 240 * 3) << c.at;
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LT(differingBytes(a, b), static_cast<long>(a.size() / 100)) << "at " << c.at << " " << c.filters;
  }
}

TEST(CliSnapshotTest, SeveralPicturesCarryTheirTimes) {
  const std::string clip = clipFixture();
  test::TTempDir dir;
  std::string out;
  ASSERT_EQ(test::RunCommand("XDG_CONFIG_HOME='" + dir.Path() + "' '" VELOCAST_CLI_PATH "' snapshot '" + clip +
                                 "' --at 1 --frames 3 -o '" + dir.File("f.png") + "'",
                             &out),
            0);
  EXPECT_EQ(out, dir.File("f-1.png") + "\t1.000\t320x240\n" + dir.File("f-2.png") + "\t1.040\t320x240\n" +
                     dir.File("f-3.png") + "\t1.080\t320x240\n");
  EXPECT_NE(test::RunCommand("XDG_CONFIG_HOME='" + dir.Path() + "' '" VELOCAST_CLI_PATH "' snapshot '" +
                             dir.File("missing.mp4") + "' --at 1 2>/dev/null"),
            0);
}

// A chapter range of a DVD title: the picture at a time of the range is the one the ffmpeg
// program extracts at that time from the range's VOB sectors (the bytes the title stream reads,
// taken straight from the VOB by the IFO tables). Times count from the start of the range's
// program stream, which its sound sets, so the oracle selects on the stream's own time stamps.
TEST(CliSnapshotTest, APictureOfADvdChapterRangeMatchesTheFrameOfItsSectors) {
  const auto& dvd = test::DvdFixture();
  test::TTempDir dir;
  const std::string env = "XDG_CONFIG_HOME='" + dir.Path() + "' ";
  const auto chapters = test::ChapterSectors(dvd.Folder, 1);
  const struct {
    const char* range;
    int first, last;
    double at;
  } cases[] = {{"2-3", 2, 3, 1.5}, {"3", 3, 3, 0.8}, {"1-3", 1, 3, 1.5}, {"1", 1, 1, 3.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " at " + std::to_string(c.at));
    const std::string sectors = dir.File(std::string("range-") + c.range + ".vob");
    std::ofstream(sectors, std::ios::binary)
        << test::VobSectors(dvd.Vob, chapters[c.first - 1].First, chapters[c.last - 1].Last);
    const std::string ours = dir.File(std::string("ours-") + c.range + ".png");
    const std::string theirs = dir.File(std::string("theirs-") + c.range + ".png");
    std::string out;
    ASSERT_EQ(test::RunCommand(env + "'" VELOCAST_CLI_PATH "' snapshot --dvd '" + dvd.Folder + "' --title 1 --chapters " +
                                   c.range + " --at " + std::to_string(c.at) + " -o '" + ours + "' 2>&1",
                               &out),
              0)
        << out;
    const std::string start = test::ProbeCsv(sectors, "-show_entries format=start_time");
    ASSERT_FALSE(start.empty()) << sectors;
    ASSERT_EQ(test::RunCommand("ffmpeg -v error -y -copyts -i '" + sectors + "' -vf 'select=gte(t\\," +
                               std::to_string(std::stod(start) + c.at) + ")' -frames:v 1 '" + theirs + "'"),
              0);
    const std::string a = rgb(ours);
    const std::string b = rgb(theirs);
    ASSERT_EQ(a.size(), 720u * 576 * 3);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LT(differingBytes(a, b), static_cast<long>(a.size() / 100));
  }
  // The same time in another range is another picture: the range is not ignored.
  EXPECT_GT(differingBytes(rgb(dir.File("ours-2-3.png")), rgb(dir.File("ours-1-3.png"))),
            static_cast<long>(720 * 576 * 3 / 100));
}

// A time at or past the end has no picture: the command says so, as for any other time without a
// picture, and writes no file, instead of a picture from the start labelled with that time.
TEST(CliSnapshotTest, ATimePastTheEndIsRefused) {
  const std::string clip = clipFixture();  // 12 s
  const auto& dvd = test::DvdFixture();
  test::TTempDir dir;
  const std::string run = "XDG_CONFIG_HOME='" + dir.Path() + "' '" VELOCAST_CLI_PATH "' snapshot -o '" +
                          dir.File("x.png") + "' ";
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"'" + clip + "' --at 12", clip + " has no picture at or after 12.000 s\n"},
      {"'" + clip + "' --at 13.5", clip + " has no picture at or after 13.500 s\n"},
      {"'" + clip + "' --at 40", clip + " has no picture at or after 40.000 s\n"},
      {"--dvd '" + dvd.Folder + "' --title 2 --at 3",
       "Title 2 (chapters 1-1) of " + dvd.Folder + " has no picture at or after 3.000 s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(test::RunCommand(run + c.args + " 2>&1", &out), 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
  }
}

TEST(CliSnapshotTest, ADvdTitleOrChapterRangeNotOnTheDiscFailsWithItsReason) {
  const auto& dvd = test::DvdFixture();
  test::TTempDir dir;
  const std::string run = "XDG_CONFIG_HOME='" + dir.Path() + "' '" VELOCAST_CLI_PATH "' snapshot --at 1 -o '" +
                          dir.File("x.png") + "' ";
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"--dvd '" + dvd.Folder + "' --title 9", "Title 9 is not on "},
      {"--dvd '" + dvd.Folder + "' --title 1 --chapters 2-4", "Title 1 has 3 chapters and 1 angles."},
      {"--dvd '" + dvd.Folder + "' --title 2 --chapters 2", "Title 2 has 1 chapters and 1 angles."},
      {"--dvd '" + dvd.Folder + "' --title 1 --angle 2", "Title 1 has 3 chapters and 1 angles."},
      {"--dvd '" + dvd.Folder + "' --title 1 --chapters 3-2", "--chapters takes A-B (or A), not '3-2'"},
      {"--dvd '" + dvd.Folder + "' --title 0", "--title takes a number from 1, not '0'"},
      {"--dvd '" + dir.Path() + "' --title 1", "holds no DVD-Video"},
      {"--dvd '" + dvd.Folder + "'", "Usage: velocast-cli snapshot"},
      {"--dvd '" + dvd.Folder + "' --title 1 '" + dvd.Vob + "'", "Usage: velocast-cli snapshot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_NE(test::RunCommand(run + c.args + " 2>&1", &out), 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
  }
}

// A phone's portrait clip stored sideways: the snapshot is upright, as the ffmpeg program turns it.
TEST(CliSnapshotTest, APortraitClipIsTakenUpright) {
  const std::string& clip = test::PortraitPhoneClip();
  test::TTempDir dir;
  const std::string ours = dir.File("ours.png");
  const std::string theirs = dir.File("theirs.png");
  std::string out;
  ASSERT_EQ(test::RunCommand("XDG_CONFIG_HOME='" + dir.Path() + "' '" VELOCAST_CLI_PATH "' snapshot '" + clip +
                                 "' --at 0.5 -o '" + ours + "' 2>&1",
                             &out),
            0)
      << out;
  ASSERT_EQ(test::RunCommand("ffmpeg -v error -y -i '" + clip + "' -vf 'select=gte(t\\,0.5)' -frames:v 1 '" + theirs + "'"),
            0);
  EXPECT_EQ(test::ProbeCsv(ours, "-show_entries stream=width,height"), "180,320\n");
  const std::string a = rgb(ours);
  const std::string b = rgb(theirs);
  ASSERT_EQ(a.size(), 180u * 320 * 3);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_LT(differingBytes(a, b), static_cast<long>(a.size() / 100));
}
