#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/DvdFixture.h"
#include "app/CliTestHome.h"
#include "support/Probe.h"
#include "support/TestSupport.h"

using namespace vc;

namespace {

class CliDvdTest : public test::TCliTestHome {
 protected:
  // Seconds of video: the decoded frame count at the fixture's 25 fps. The container's duration is
  // longer by the audio a cut at a chapter carries from before the chapter's first picture (a
  // program stream muxes sound behind the pictures of the same time).
  static double duration(const std::string& file) {
    const int frames = test::CountVideoFrames(file);
    return frames < 0 ? -1 : frames / 25.0;
  }
};

}  // namespace

TEST_F(CliDvdTest, ListsTheTitles) {
  const auto& dvd = test::DvdFixture();
  std::string out;
  ASSERT_EQ(cli("dvd '" + dvd.Folder + "'", &out), 0) << out;
  EXPECT_NE(out.find("\n1(00:00:10)\tchapters 3\tangles 1\n2(00:00:02)\tchapters 1\tangles 1\n"), std::string::npos)
      << out;
  EXPECT_NE(cli("dvd '" + root.Path() + "'", &out), 0);
}

TEST_F(CliDvdTest, ConvertsAChapterRangeAndRunsAStoredTaskAgain) {
  const auto& dvd = test::DvdFixture();
  const std::string source = dvd.Iso.empty() ? dvd.Folder : dvd.Iso;
  std::string out;
  ASSERT_EQ(cli("convert --profile 'Flash Video' --dvd '" + source + "' --title 1 --chapters 2-3", &out), 0) << out;
  const std::string label = dvd.Iso.empty() ? std::filesystem::path(dvd.Folder).filename().string() : "FIXTURE_DVD";
  const std::string target = root.Path() + "/Conversion/" + label + "_1.flv";
  EXPECT_NEAR(duration(target), 6.0, 0.5) << out;  // chapters 2 and 3: 4 s to the title's end at 10 s
  const std::string stored = sql("select ConvertSettings from Conversions");
  EXPECT_NE(stored.find("<SourceType>stDvd</SourceType><DvdDriver>" + source + "</DvdDriver><DvdTitle>1</DvdTitle>"
                        "<DvdChapter>2</DvdChapter><DvdThrough>3</DvdThrough><DvdAngle>1</DvdAngle>"),
            std::string::npos)
      << stored;

  // The same task left unfinished by an earlier run: its stream: number is stale, the title is
  // opened afresh.
  std::filesystem::remove(target);
  sql("insert into Conversions(Converting, ConvertSettings) select 1, ConvertSettings from Conversions where ID=1");
  ASSERT_EQ(cli("start 2", &out), 0) << out;
  EXPECT_NEAR(duration(target), 6.0, 0.5) << out;
  EXPECT_EQ(sql("select Converting from Conversions where ID=2"), "0\n");

  ASSERT_EQ(cli("convert --profile 'Flash Video' --dvd '" + source + "' --title 1 -o '" + root.Path() + "/all.flv'", &out),
            0)
      << out;
  EXPECT_NEAR(duration(root.Path() + "/all.flv"), 10.0, 0.5);
  EXPECT_NE(cli("convert --profile 'Flash Video' --dvd '" + source + "' --title 9", &out), 0);
  EXPECT_NE(out.find("Title 9 is not on"), std::string::npos) << out;
}

// Probing a one-chapter title reads it to the title's end; the conversion then seeks back to
// its start and must still find the pictures and sound, not write a file without streams.
TEST_F(CliDvdTest, ConvertsATitleOfOneChapter) {
  const auto& dvd = test::DvdFixture();
  const std::string target = root.Path() + "/two.flv";
  std::string out;
  ASSERT_EQ(cli("convert --profile 'Flash Video' --dvd '" + dvd.Folder + "' --title 2 -o '" + target + "'", &out), 0)
      << out;
  EXPECT_NEAR(duration(target), 2.0, 0.2) << out;
  EXPECT_EQ(test::ProbeCsv(target, "-select_streams a -show_entries stream=codec_type"), "audio\n") << out;
}

// A range cut at a chapter carries the sound of up to 0.7 s before its first picture, and at the
// title's end some past its last one: the output's sound lies within its pictures, so that the
// container lasts as long as the video (within a frame of 40 ms at the fixture's 25 fps).
TEST_F(CliDvdTest, AChapterRangesSoundIsTrimmedToItsPictures) {
  const auto& dvd = test::DvdFixture();
  const std::string target = root.Path() + "/range.mkv";
  std::string out;
  ASSERT_EQ(cli("convert --profile 'Matroska Video' --dvd '" + dvd.Folder + "' --title 1 --chapters 2-3 -o '" +
                    target + "'",
                &out),
            0)
      << out;
  auto starts = [&](const char* stream) {
    return std::stod(test::ProbeCsv(target, std::string("-select_streams ") + stream + " -show_entries stream=start_time"));
  };
  double videoEnd = 0;  // s: the last picture's end
  std::istringstream times(test::ProbeCsv(target, "-select_streams v -show_entries packet=pts_time"));
  for (std::string line; std::getline(times, line);) videoEnd = std::max(videoEnd, std::stod(line) + 0.04);
  EXPECT_EQ(test::CountVideoFrames(target), 150);  // chapters 2 and 3: 6 s
  EXPECT_GT(starts("a"), starts("v") - 0.04);
  EXPECT_NEAR(test::ProbeDuration(target), videoEnd, 0.04);
}

// A program stream has no index: a start time lands between key frames, and the pictures up to
// the next key frame used to be lost. From 2 s into chapter 2 (6 s of the title) for 4 s.
TEST_F(CliDvdTest, AStartTimeInAChapterRangeKeepsEveryPictureFromTheStart) {
  const auto& dvd = test::DvdFixture();
  std::string out;
  const std::string target = root.Path() + "/part.mkv";
  ASSERT_EQ(cli("convert --profile 'Matroska Video' --dvd '" + dvd.Folder +
                    "' --title 1 --chapters 2-3 --start 2 --end 6 -o '" + target + "'",
                &out),
            0)
      << out;
  EXPECT_DOUBLE_EQ(duration(target), 4.0) << out;
}

// The terminal program beside a scan helper that crashes, as the DVD libraries do on
// some damaged discs: every command that lists titles says "Can not open DVD" naming the DVD and
// fails, and writes nothing.
TEST_F(CliDvdTest, ACrashingTitleScanFailsTheCommand) {
  const std::string dvd = test::DvdFixture().Folder;
  const std::filesystem::path bin = std::filesystem::path(root.Path()) / "bin";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(VELOCAST_CLI_PATH, bin / "velocast-cli");
  std::filesystem::copy_file(VELOCAST_DVDSCAN_STANDIN_PATH, bin / "velocast-dvdscan");
  const std::string commands[] = {
      "dvd '" + dvd + "'",
      "convert --profile 'Flash Video' --dvd '" + dvd + "' --title 1 -o '" + root.Path() + "/out.flv'",
      "snapshot --dvd '" + dvd + "' --title 1 --at 1 -o '" + root.Path() + "/shot.png'",
  };
  for (const char* mode : {"segv", "abort"}) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(std::string(mode) + ": " + command);
      std::string out;
      EXPECT_EQ(test::RunCommand(env + "VC_DVDSCAN_STANDIN=" + mode + " '" + (bin / "velocast-cli").string() + "' " +
                                     command + " 2>&1",
                                 &out),
                1);
      EXPECT_NE(out.find("dvd: " + dvd + ": the title scan crashed"), std::string::npos) << out;
      EXPECT_NE(out.find("Can not open DVD\n"), std::string::npos) << out;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(root.Path() + "/out.flv"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() + "/shot.png"));
  EXPECT_EQ(sql("select count(*) from Conversions"), "0\n");
}
