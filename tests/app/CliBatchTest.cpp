// velocast-cli convert with several sources: each file a task of the queue filed into the
// history, at most --jobs at once, a failure named in the summary without stopping the others,
// and settings saved for 'run' instead of converting.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"
#include "support/TestSupport.h"

using namespace vc;

namespace {

namespace fs = std::filesystem;

// 8 s: a conversion lasts long enough for the queue rows of those running together to be seen.
std::string clipFixture() {
  return test::FfmpegFixture("app", "cli-batch-clip.avi",
                             "-f lavfi -i testsrc2=d=8:s=320x240:r=25 -f lavfi -i sine=d=8 -c:v mpeg4 -c:a mp3");
}

class CliBatchTest : public test::TCliTestHome {
 protected:
  // Three files and a folder holding one more media file beside a text file and a sub-folder
  // that is not entered. Returns the arguments naming them.
  std::string sources() {
    fs::create_directories(root.File("in/season/extras"));
    for (const char* name : {"in/one.avi", "in/two.avi", "in/season/four.avi", "in/season/extras/five.avi"})
      fs::copy_file(clipFixture(), root.File(name));
    fs::copy_file(clipFixture(), root.File("in/one.mkv"));  // the same base name as one.avi
    test::WriteFile(root.File("in/season/notes.txt"), "not a clip");
    return "'" + root.File("in/one.avi") + "' '" + root.File("in/two.avi") + "' '" + root.File("in/one.mkv") + "' '" +
           root.File("in/season") + "'";
  }
  std::string output(const std::string& name) { return root.Path() + "/Conversion/" + name; }
};

}  // namespace

TEST_F(CliBatchTest, FilesAndAFolderConvertAtMostJobsAtOnceIntoTheHistory) {
  const std::string args = "convert --profile 'Flash Video' --jobs 2 " + sources();
  // The queue rows of running conversions, counted while the batch runs.
  const pid_t child = cliInBackground(args + " >'" + root.File("batch.out") + "' 2>&1");
  int mostRunning = 0;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    const std::string running = sql("select count(*) from Conversions where Converting = 1");
    mostRunning = std::max(mostRunning, std::atoi(running.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string out = test::ReadFile(root.File("batch.out"));
  ASSERT_TRUE(WIFEXITED(status)) << out;
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(mostRunning, 2) << "at most --jobs conversions run, and that many do";

  for (const char* name : {"one.flv", "two.flv", "one (2).flv", "four.flv"}) {
    EXPECT_NEAR(test::ProbeDuration(output(name)), 8.0, 0.3) << name;
    EXPECT_NE(out.find("Written " + output(name) + "\n"), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(output("five.flv"))) << "a folder's sub-folders wait for --recursive";
  EXPECT_FALSE(fs::exists(output("notes.flv")));
  EXPECT_NE(out.find("Converted 4 of 4 files\n"), std::string::npos) << out;
  EXPECT_EQ(sql("select Converting, CategoryId, Outcome from Conversions order by ID"), "0|1|0\n0|1|0\n0|1|0\n0|1|0\n");
}

TEST_F(CliBatchTest, ABadFileIsNamedInTheSummaryAndTheOthersConvert) {
  const std::string files = sources();
  test::WriteFile(root.File("in/broken.mp4"), "this is no video");
  std::string out;
  EXPECT_EQ(cli("convert --profile 'Flash Video' --recursive " + files + " '" + root.File("in/broken.mp4") + "' '" +
                    root.File("in/gone.avi") + "'",
                &out),
            1);
  for (const char* name : {"one.flv", "two.flv", "one (2).flv", "four.flv", "five.flv"})
    EXPECT_NEAR(test::ProbeDuration(output(name)), 8.0, 0.3) << name << "\n" << out;
  EXPECT_NE(out.find("Converted 5 of 7 files\n"), std::string::npos) << out;
  const std::string summary = out.substr(out.find("2 of 7 files were not converted:\n"));
  EXPECT_NE(summary.find("  " + root.File("in/broken.mp4") + ": "), std::string::npos) << out;
  EXPECT_NE(summary.find("  " + root.File("in/gone.avi") + ": there is no such file or folder\n"), std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(output("broken.flv")));
  // The failed run is in the history as failed, like a single conversion's.
  EXPECT_EQ(sql("select Outcome, count(*) from Conversions where Converting = 0 group by Outcome"), "0|5\n2|1\n");
}

TEST_F(CliBatchTest, SavedSettingsConvertWithRunAsTheBatchWould) {
  const std::string files = sources();
  std::string out;
  ASSERT_EQ(cli("convert --profile 'Flash Video' --end 2 -o '" + root.File("shared") + "' --save-settings '" +
                    root.File("jobs") + "' " + files,
                &out),
            0)
      << out;
  EXPECT_EQ(sql("select count(*) from Conversions"), "0\n") << "saving converts nothing";
  EXPECT_FALSE(fs::exists(root.File("shared/one.flv")));
  // One file per source, named after it; the targets are free names in the folder given.
  for (const auto& [settings, target] : std::vector<std::pair<std::string, std::string>>{
           {"one.xml", "one.flv"}, {"two.xml", "two.flv"}, {"one (2).xml", "one (2).flv"}, {"four.xml", "four.flv"}}) {
    SCOPED_TRACE(settings);
    ASSERT_EQ(cli("run '" + root.File("jobs/" + settings) + "'", &out), 0) << out;
    EXPECT_NEAR(test::ProbeDuration(root.File("shared/" + target)), 2.0, 0.2);
  }

  // A single source's settings go to the file named; an existing one is kept unless replacing is asked for.
  const std::string single = "convert --profile 'Flash Video' '" + root.File("in/two.avi") + "' --save-settings '" +
                             root.File("jobs/two.xml") + "'";
  EXPECT_EQ(cli(single, &out), 1);
  EXPECT_NE(out.find(root.File("jobs/two.xml") + " already exists. Give --overwrite to replace it."), std::string::npos)
      << out;
  ASSERT_EQ(cli(single + " --overwrite", &out), 0) << out;
  EXPECT_NE(test::ReadFile(root.File("jobs/two.xml")).find("<TargetFile>" + output("two.flv") + "</TargetFile>"),
            std::string::npos);
}

TEST_F(CliBatchTest, ABatchThatCannotRunIsRefusedWithItsReason) {
  const std::string files = sources();
  fs::create_directories(root.File("empty"));
  test::WriteFile(root.File("empty/notes.txt"), "not a clip");
  const struct {
    const char* Name;
    std::string Args;
    int Status;
    std::string Says;
  } cases[] = {
      {"replacing in a batch", files + " --overwrite", 2, "--overwrite is for one source"},
      {"a folder without clips", "'" + root.File("empty") + "'", 1,
       "Warning: " + root.File("empty") + " holds no video or audio files (--recursive takes its sub-folders too).\n"
       "No video or audio files to convert.\n"},
      {"settings of a DVD title", "--dvd '" + root.File("empty") + "' --title 1 --save-settings x.xml", 2,
       "--save-settings takes source files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string out;
    EXPECT_EQ(cli("convert --profile 'Flash Video' " + c.Args, &out), c.Status);
    EXPECT_NE(out.find(c.Says), std::string::npos) << out;
  }
  // Without the task database a batch has no queue to run in; a single file still converts alone.
  fs::remove(root.File("Tamberlin/Velocast/av.cfg"));
  std::string out;
  EXPECT_EQ(cli("convert --profile 'Flash Video' " + files, &out), 1);
  EXPECT_NE(out.find("several sources are converted as tasks of the queue, which needs the task database."),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(output("one.flv")));
}

TEST_F(CliBatchTest, CtrlCStopsTheRunningFileAndStartsNoOther) {
  // 40 s: long enough to be interrupted in the middle.
  const std::string clip = test::FfmpegFixture(
      "app", "cli-queue-clip.avi", "-f lavfi -i testsrc2=d=40:s=160x120:r=25 -f lavfi -i sine=d=40 -c:v mpeg4 -c:a mp3");
  fs::create_directories(root.File("in"));
  for (const char* name : {"a.avi", "b.avi", "c.avi"}) fs::copy_file(clip, root.File("in/") + name);
  std::string out;
  bool interrupted = false;
  const int status = cliWatched(
      "convert --profile 'Flash Video' --jobs 1 '" + root.File("in") + "' 2>&1",
      [&](const char* line, pid_t pid) {
        int percent = 0;
        // A third of the batch's percent is the first file's: interrupted a tenth of the way through it.
        if (!interrupted && std::sscanf(line, "progress files 0/3 %d%%", &percent) == 1 && percent >= 3) {
          kill(pid, SIGINT);
          interrupted = true;
        }
      },
      &out);
  ASSERT_TRUE(interrupted) << out;
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 130) << out;
  EXPECT_NE(out.find("[1/3] Stopped " + root.File("in/a.avi") + "\n"), std::string::npos) << out;
  for (const char* name : {"b.avi", "c.avi"})
    EXPECT_NE(out.find("  " + root.File("in/") + name + ": not started, the batch was stopped\n"), std::string::npos)
        << out;
  // The stopped run is filed as stopped; the others left no row and no file.
  EXPECT_EQ(sql("select Converting, Outcome from Conversions"), "0|1\n");
  EXPECT_FALSE(fs::exists(output("b.flv")));
}
