/*
 * Tests the conversion queue that velocast-cli keeps in its database: a convert run is filed as a
 * row of Conversions, and the tasks, categories and start commands read it back. The tests also
 * cover a run killed midway that can be started again, a missing database, an unreadable stored
 * row, and a database locked when the finished run is written. They use the fixture's sql helper
 * to set up and check the same tables the program writes, and the background runs are polled until
 * their queue row appears.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"
#include "support/TestSupport.h"
#include "tasks/SqliteDatabase.h"

using namespace vc;

namespace {

// A 40 s 160x120 clip: long enough to kill a conversion in the middle, quick to convert whole.
std::string clipFixture() {
  return test::FfmpegFixture("app", "cli-queue-clip.avi",
                             "-f lavfi -i testsrc2=d=40:s=160x120:r=25 -f lavfi -i sine=d=40 -c:v mpeg4 -c:a mp3");
}

class CliQueueTest : public test::TCliTestHome {
};

}  // namespace

TEST_F(CliQueueTest, AConversionIsFiledInItsCategoryAndListedWithCaptions) {
  const std::string clip = clipFixture();
  // Category 1 (Converted) is already present, so the new row gets ID 2, which the --category 2
  // below relies on; Parent 1 is why Clips is listed indented under it.
  ASSERT_EQ(sql("insert into Categories(Category, Path, Parent) values('Clips', '" + root.Path() +
                "/clips/new', 1); select last_insert_rowid();"),
            "2\n");
  std::string out;
  // --end 3 keeps the run short, yet the Duration column checked below shows the source's full
  // 0:0:40.
  ASSERT_EQ(cli("convert --profile 'Flash Video' --category 2 --end 3 '" + clip + "'", &out), 0) << out;
  const std::string target = root.Path() + "/clips/new/cli-queue-clip.flv";
  EXPECT_TRUE(std::filesystem::exists(target)) << out;  // the category's folder, made when missing
  // Converting 0 with a date and a log marks a finished history row filed under category 2.
  EXPECT_EQ(sql("select Converting, CategoryId, ConvertedDate is not null, Log is not null from Conversions"),
            "0|2|1|1\n");

  ASSERT_EQ(cli("tasks --category 2", &out), 0);
  // A category listing has Date and Result columns, unlike the queue listing checked at the end of
  // the file.
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "ID\tSource\tSource Size\tTarget\tTarget Size\tTarget Profile\tDuration\tDate\tResult");
  EXPECT_NE(out.find("1\tcli-queue-clip.avi\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\tcli-queue-clip.flv\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\tFlash Video\t0:0:40\t"), std::string::npos) << out;  // the source's length

  ASSERT_EQ(cli("categories", &out), 0);
  EXPECT_EQ(out, "1\tConverted\t" + root.Path() + "/Conversion\n2\t  Clips\t" + root.Path() + "/clips/new\n");
}

TEST_F(CliQueueTest, AKilledConversionWaitsInTheQueueAndStartsAgain) {
  const std::string clip = clipFixture();
  const std::string target = root.Path() + "/killed.flv";
  const pid_t child =
      cliInBackground("convert --profile 'Flash Video' '" + clip + "' -o '" + target + "' >/dev/null 2>&1");
  // Kill it as soon as its queue row is there.
  for (int i = 0; i < 2000 && sql("select count(*) from Conversions") != "1\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The poll above waits at most 2000 × 5 ms, about 10 s; SIGKILL leaves the program no chance to
  // update its row.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion ended before it could be killed";
  // The row stays as it was filed when the run began: still converting, with no date, category or
  // log.
  EXPECT_EQ(sql("select ID, Converting, ConvertedDate is null, CategoryId is null, Log is null from Conversions"),
            "1|1|1|1|1\n");

  std::string out;
  ASSERT_EQ(cli("tasks", &out), 0);
  EXPECT_NE(out.find("\n1\tcli-queue-clip.avi\t"), std::string::npos) << out;
  // start reruns the stored settings, and the finished row then lands in the default category 1.
  ASSERT_EQ(cli("start 1", &out), 0) << out;
  EXPECT_EQ(sql("select Converting, CategoryId from Conversions"), "0|1\n");
  EXPECT_NEAR(test::ProbeDuration(target), 40.0, 0.5);
  // Only queued tasks can be started, so a second start of the same ID fails.
  EXPECT_NE(cli("start 1", &out), 0) << "a finished task is no longer in the queue";
}

TEST_F(CliQueueTest, WithoutADatabaseTheConversionRunsAndWarns) {
  const std::string clip = clipFixture();
  // With the config root's av.cfg gone there is no database, and convert only warns.
  std::filesystem::remove(root.Path() + "/Tamberlin/Velocast/av.cfg");
  std::string out;
  ASSERT_EQ(cli("convert --profile 'Flash Video' --end 1 '" + clip + "' -o '" + root.Path() + "/x.flv'", &out), 0);
  EXPECT_NE(out.find("Warning: Database " + root.Path() + "/Tamberlin/Velocast/av.cfg does not exist."), std::string::npos)
      << out;
  EXPECT_TRUE(std::filesystem::exists(root.Path() + "/x.flv"));
  // --category needs the database, so it is refused; the misspelled profile is refused with
  // suggestions.
  EXPECT_NE(cli("convert --profile 'Flash Video' --category 1 '" + clip + "'", &out), 0);
  EXPECT_NE(cli("convert --profile 'Flash Vidoe' '" + clip + "'", &out), 0);
  EXPECT_NE(out.find("Close matches:\n  Flash Video"), std::string::npos) << out;
}

TEST_F(CliQueueTest, ADamagedRowIsListedWithItsReasonAndBlocksNoConversion) {
  const std::string clip = clipFixture();
  // DvdTitle holds x where an integer is read, so the row cannot be parsed.
  sql("insert into Conversions(Converting, ConvertSettings) values(1, "
      "'<data><TConversionSettings><DvdTitle>x</DvdTitle></TConversionSettings></data>')");
  std::string out;
  ASSERT_EQ(cli("tasks", &out), 0) << out;
  EXPECT_NE(out.find("\n1\tDamaged task: Invalid integer value (x).\t"), std::string::npos) << out;
  EXPECT_EQ(cli("start 1", &out), 1);
  EXPECT_NE(out.find("Task 1 cannot be started: its stored settings cannot be read: Invalid integer value (x)."),
            std::string::npos)
      << out;
  ASSERT_EQ(cli("convert --profile 'Flash Video' --end 1 '" + clip + "' -o '" + root.Path() + "/after.flv'", &out), 0)
      << out;
  // The damaged row stays queued as ID 1, and the new run is filed as ID 2 and finished.
  EXPECT_EQ(sql("select ID, Converting from Conversions order by ID"), "1|1\n2|0\n");
}

TEST_F(CliQueueTest, AHistoryRowThatCannotBeWrittenFailsTheRunAndKeepsTheFile) {
  const std::string clip = clipFixture();
  const std::string db = root.Path() + "/Tamberlin/Velocast/av.cfg";
  const std::string target = root.Path() + "/locked.flv";
  const std::string output = root.Path() + "/locked.out";
  const pid_t child =
      cliInBackground("convert --profile 'Flash Video' '" + clip + "' -o '" + target + "' >'" + output + "' 2>&1");
  // A second connection holds the database from the moment the queue row is there until the
  // program has ended, longer than its busy timeout.
  for (int i = 0; i < 2000 && sql("select count(*) from Conversions") != "1\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int status = 0;
  {
    // The exclusive transaction begins before waiting, so the program finds the database locked
    // when it writes its history row; holder goes out of scope only after the child has ended.
    tasks::TSqliteDatabase holder(db);
    holder.Execute("begin exclusive");
    waitpid(child, &status, 0);
  }
  const std::string out = test::ReadFile(output);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("Error: " + target + " is kept, but its history row could not be written to the database " + db +
                     ": database is locked"),
            std::string::npos)
      << out;
  EXPECT_NEAR(test::ProbeDuration(target), 40.0, 0.5);
  EXPECT_EQ(sql("select Converting, ConvertedDate is null from Conversions"), "1|1\n");
  // The program leaves this file beside the database for task 1, whose row it could not write.
  EXPECT_TRUE(std::filesystem::exists(db + ".unfiled-1"));

  // The next program to open the database writes the row: the run is not converted again.
  std::string listed;
  // Opening the database files that pending row: the queue listing is empty, and the row becomes
  // finished with Outcome 0.
  ASSERT_EQ(cli("tasks", &listed), 0) << listed;
  EXPECT_EQ(listed, "ID\tSource\tSource Size\tTarget\tTarget Size\tTarget Profile\tDuration\tPercent\tBitrate(kbs)"
                    "\tLeft Time\tUsed Time\n");
  EXPECT_EQ(sql("select Converting, CategoryId, ConvertedDate is not null, Outcome from Conversions"), "0|1|1|0\n");
  EXPECT_FALSE(std::filesystem::exists(db + ".unfiled-1"));
  // The filed task is no longer queued, so start fails and the written file is left as it was.
  EXPECT_EQ(cli("start 1", &listed), 1);
  EXPECT_NEAR(test::ProbeDuration(target), 40.0, 0.5);
}
