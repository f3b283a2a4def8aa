// Title listing through the scan helper: the real helper gives what the scan gives in this
// process, and a helper that crashes, hangs, floods or lies fails the listing with the program's
// message, a line naming the DVD and the reason, and no process left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "media/DvdScanProcess.h"
#include "media/DvdSources.h"
#include "media/DvdTitleLines.h"
#include "media/DvdTitleScan.h"
#include "support/DvdFixture.h"

using namespace vc::media;
using namespace vc::test;

namespace {

void expectSameTitles(const std::vector<TDvdTitle>& got, const std::vector<TDvdTitle>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Path, want[i].Path);
    EXPECT_EQ(got[i].Number, want[i].Number);
    EXPECT_EQ(got[i].AngleCount, want[i].AngleCount);
    EXPECT_EQ(DvdTitleCaption(got[i]), DvdTitleCaption(want[i]));
    EXPECT_EQ(got[i].Duration, want[i].Duration);
    ASSERT_EQ(got[i].Chapters.size(), want[i].Chapters.size());
    for (size_t c = 0; c < got[i].Chapters.size(); ++c) {
      EXPECT_EQ(got[i].Chapters[c].Number, want[i].Chapters[c].Number);
      EXPECT_EQ(got[i].Chapters[c].Start, want[i].Chapters[c].Start);
      EXPECT_EQ(got[i].Chapters[c].Duration, want[i].Chapters[c].Duration);
    }
  }
}

// Sets an environment variable for the stand-in helper while alive.
class TScopedEnv final {
 public:
  TScopedEnv(const char* name, const std::string& value) : FName(name) { ::setenv(name, value.c_str(), 1); }
  ~TScopedEnv() { ::unsetenv(FName); }

 private:
  const char* FName;
};

}  // namespace

TEST(DvdScanProcess, TheHelperListsWhatTheScanInThisProcessFinds) {
  const TDvdFixture& fx = DvdFixture();
  EXPECT_EQ(DvdScanProgram(),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/velocast-dvdscan");
  for (const std::string& source : {fx.Folder, fx.StillFolder}) {
    SCOPED_TRACE(source);
    expectSameTitles(ListDvdTitles(source), ScanDvdTitles(source));
  }
}

TEST(DvdScanProcess, AHelperThatFailsGivesTheProgramsMessageNamingTheDvd) {
  struct TCase {
    const char* Mode;
    const char* Output;   // for print
    const char* Status;   // for print
    const char* Reason;   // in the line on standard error; nullptr: the helper's own line only
  };
  const TCase cases[] = {
      {"segv", "", "0", "crashed (signal 11"},
      {"abort", "", "0", "crashed (signal 6"},
      {"hang", "", "0", "took longer than 300 ms"},
      {"flood", "", "0", "wrote more than a title list can hold"},
      {"print", "titles 1\ntitle 1 1 0 0 10 900000 1\n", "0", "no readable title list"},  // cut short
      {"print", "titles 1\ntitle 1 1 0 0 10 900000 1\nchapter 1 0 900000\nend\n", "7", "exit status 7"},
      {"print", "", "1", nullptr},  // the library refused the disc and the helper said why
  };
  const std::string dvd = DvdFixture().Folder;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mode) + " " + c.Status);
    const TScopedEnv mode("VC_DVDSCAN_STANDIN", c.Mode);
    const TScopedEnv output("VC_DVDSCAN_OUTPUT", c.Output);
    const TScopedEnv status("VC_DVDSCAN_STATUS", c.Status);
    const auto started = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    try {
      // Only the hang waits out its time; the others end long before.
      RunDvdScan(VELOCAST_DVDSCAN_STANDIN_PATH, dvd, std::chrono::milliseconds(std::string(c.Mode) == "hang" ? 300 : 30000));
      ADD_FAILURE() << "listed";
    } catch (const vc::base::EVelocastError& e) {
      EXPECT_STREQ(e.what(), "Can not open DVD");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    if (c.Reason) {
      EXPECT_NE(said.find("dvd: " + dvd + ": "), std::string::npos) << said;
      EXPECT_NE(said.find(c.Reason), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    // Every helper was reaped, the killed ones too.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  testing::internal::CaptureStderr();
  EXPECT_THROW(RunDvdScan("/nonexistent/velocast-dvdscan", dvd), vc::base::EVelocastError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("can not start /nonexistent/velocast-dvdscan"),
            std::string::npos);
}

TEST(DvdScanProcess, ListingsGoThroughTheHelperTheProgramPointsAt) {
  const TScopedDvdScanProgram standIn(VELOCAST_DVDSCAN_STANDIN_PATH);
  const TScopedEnv mode("VC_DVDSCAN_STANDIN", "segv");
  testing::internal::CaptureStderr();
  EXPECT_THROW(ListDvdTitles(DvdFixture().Folder), vc::base::EVelocastError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("crashed"), std::string::npos);
}

TEST(DvdTitleLines, ReadsBackWhatItWritesAndNothingElse) {
  std::vector<TDvdTitle> titles(2);
  titles[0].Number = 1;
  titles[0].AngleCount = 3;
  titles[0].Duration = int64_t{90000} * 3723;  // 1:02:03
  titles[0].Hours = 1;
  titles[0].Minutes = 2;
  titles[0].Seconds = 3;
  titles[0].Chapters = {{1, 0, 450000}, {2, 450000, int64_t{90000} * 3723 - 450000}};
  titles[1].Number = 4;
  titles[1].AngleCount = 1;
  titles[1].Duration = 180000;
  titles[1].Seconds = 2;
  titles[1].Chapters = {{1, 0, 180000}};
  const std::string text = DvdTitleLines(titles);
  EXPECT_EQ(text,
            "titles 2\ntitle 1 3 1 2 3 335070000 2\nchapter 1 0 450000\nchapter 2 450000 334620000\n"
            "title 4 1 0 0 2 180000 1\nchapter 1 0 180000\nend\n");
  const auto read = ParseDvdTitleLines(text);
  ASSERT_TRUE(read);
  expectSameTitles(*read, titles);
  EXPECT_TRUE(ParseDvdTitleLines("titles 0\nend\n"));

  const char* lies[] = {
      "",
      "titles 1\nend\n",                                                     // a title missing
      "titles 0\nend\nend\n",                                                // more after the end
      "titles 0\nend",                                                       // the last line unfinished
      "titles 0\n",                                                          // no end
      "titles 99999999999\nend\n",                                           // a count past the table's
      "titles -1\nend\n",
      "titles 1\ntitle 0 1 0 0 2 180000 1\nchapter 1 0 180000\nend\n",      // title 0
      "titles 2\ntitle 2 1 0 0 2 180000 0\ntitle 2 1 0 0 2 180000 0\nend\n",  // out of order
      "titles 1\ntitle 1 1 0 0 2 180000 2\nchapter 1 0 180000\nend\n",      // a chapter missing
      "titles 1\ntitle 1 1 0 0 2 180000 1\nchapter 2 0 180000\nend\n",      // chapter numbered 2
      "titles 1\ntitle 1 1 0 0 2 180000 65536\nend\n",                       // chapters past the table's
      "titles 1\ntitle 1 256 0 0 2 180000 0\nend\n",                         // angles past the table's
      "titles 1\ntitle 1 1 0 0 3 180000 0\nend\n",                           // 3 s is not 180,000 ticks
      "titles 1\ntitle 1 1 0 0 2 -180000 0\nend\n",                          // negative duration
      "titles 1\ntitle 1 1 0 0 2 180000 1\nchapter 1 -5 180000\nend\n",     // negative start
      "titles 1\ntitle 1 1 0 0 2 99999999999999999999 0\nend\n",             // past int64
      "titles 1\ntitle 1 1 0 0 2 180000 0 7\nend\n",                         // a field too many
      "titles 1\ntitle 1 1 0 0 2 180000\nend\n",                             // a field too few
      "titles 1\ntitle 1 1 0 0 2  180000 0\nend\n",                          // an empty field
      "titles 1\ntitle 1 1 0 0 2 +180000 0\nend\n",
      "titles 1\ntitle 1 1 0 0 2 18e4 0\nend\n",
      "titles 1\nchapter 1 0 180000\nend\n",                                  // a chapter for no title
      "Titles 0\nend\n",
  };
  for (const char* lie : lies) EXPECT_FALSE(ParseDvdTitleLines(lie)) << lie;
}
