/*
 * Tests the task database end to end. Opening a missing or non-SQLite file fails with a message
 * naming the file and leaves it as it was. FinishRun moves a row from the queue (Converting 1)
 * into history. LoadTaskList on the queue and history nodes turns rows into tasks: rows still
 * marked converting come back as stopped tasks, and rows whose settings cannot be read come back
 * as damaged tasks that can still be deleted. Opening an older database adds the Outcome column,
 * and each stored outcome maps to a status, image and caption. A rejected statement carries
 * SQLite's message and code and leaves the task's ID at 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "MemoryViews.h"
#include "TaskTestSupport.h"
#include "support/tasks/ClipSettings.h"
#include "support/TaskDatabaseFile.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/PersistentManager.h"
#include "tasks/TaskCaptions.h"

using namespace vc;
using tasks::TAVTaskStatus;
using tasks::TConvertingTask;
using tasks::TPersistentManager;

namespace {

// Builds a queue task with no holder node, from clip settings for a fixed source and target that
// do not exist, so no real file is touched; categoryId goes into the settings.
std::unique_ptr<TConvertingTask> standaloneTask(int categoryId, const std::string& target = "/tmp/none/out.avi") {
  return std::make_unique<TConvertingTask>(test::ClipSettings("/tmp/none/in.mkv", target, categoryId), nullptr);
}

}  // namespace

TEST(TaskDatabaseTest, OpeningNeverCreatesTheFileAndNamesItInTheFailure) {
  test::TIsolatedConfig config;
  // The default file lies under the isolated configuration root, so the test never reaches a real
  // user's database.
  const std::string file = tasks::TTaskDatabase::DefaultFile();
  EXPECT_EQ(file, config.Root() + "/Tamberlin/Velocast/av.cfg");
  try {
    tasks::TTaskDatabase db;
    FAIL() << "opened a missing database";
  } catch (const tasks::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Database " + file + " does not exist");
  }
  // A failed open must neither create the file nor leave the global open state set.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(tasks::TaskDatabaseOpen());

  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // 4096 bytes of 'x' make a file that exists but is no SQLite database, so opening passes the
  // existence check and fails later with a different message.
  test::WriteFile(file, std::string(4096, 'x'));
  try {
    tasks::TTaskDatabase db;
    FAIL() << "opened a file that is no database";
  } catch (const tasks::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open Database " + file);
  }
  // The foreign file is left byte for byte as it was.
  EXPECT_EQ(test::ReadFile(file), std::string(4096, 'x'));
  EXPECT_FALSE(tasks::TaskDatabaseOpen());
}

TEST(TaskDatabaseTest, RowLifeCycleFromQueueToHistory) {
  test::TTaskDbFixture db;
  db.Query("insert into Categories(ID, Category, Path, Parent) values(7, 'Films', '/films', 1)");
  auto task = standaloneTask(7);
  task->SetLog({"first line", "second line"});
  // NewDbTask inserts the queue row and stores its new ID in task->ID; until the run finishes the
  // row holds only the settings XML.
  TPersistentManager::NewDbTask(*task);
  ASSERT_GT(task->ID, 0);
  const std::string id = std::to_string(task->ID);
  EXPECT_EQ(db.Query("select Converting, ConvertedDate, CategoryId, Log from Conversions where ID=" + id),
            "1|NULL|NULL|NULL\n");
  EXPECT_EQ(db.Query("select ConvertSettings from Conversions where ID=" + id), task->Settings().ToXml() + "\n");

  // FinishRun turns the row into history: Converting 0, the finish date, the category from the
  // settings (7 here), and the log lines each ended with CRLF.
  task->FinishRun();
  const std::string row = db.Query("select Converting, ConvertedDate, CategoryId, Log from Conversions where ID=" + id);
  // The pattern accepts any date. The log text is "first line\r\nsecond line\r\n", and the query
  // output adds its own final newline.
  EXPECT_TRUE(std::regex_match(row, std::regex("0\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\|7\\|first line\r\nsecond line\r\n\n")))
      << row;
  // The stored text is the task's Date in local time.
  EXPECT_EQ(row.substr(2, 19), tasks::StoredDateText(task->Date));
  // Characters 2 to 20 are the date field after "0|". Parsing them gives back the task's Date
  // exactly, so the stored text and Date agree.
  EXPECT_EQ(tasks::ParseStoredDate(row.substr(2, 19)), task->Date);
}

TEST(TaskDatabaseTest, FinishedTaskWithoutItsCategoryIsFiledUnderTheRoot) {
  test::TTaskDbFixture db;
  db.Query("insert into Categories(ID, Category, Path, Parent) values(9, 'Gone', '/gone', 1)");
  // Category 0 names no category, and 9 names one that is missing when FinishRun files the task;
  // both cases end under root 1.
  for (const int categoryId : {0, 9}) {
    SCOPED_TRACE(categoryId);
    auto task = standaloneTask(categoryId);
    TPersistentManager::NewDbTask(*task);
    // In the second pass the category row is already gone before the task is stored, so this
    // delete removes nothing; either way category 9 is missing at FinishRun.
    db.Query("delete from Categories where ID=9");  // deleted while the task ran
    task->FinishRun();
    EXPECT_EQ(db.Query("select CategoryId from Conversions where ID=" + std::to_string(task->ID)), "1\n");
    EXPECT_EQ(task->CategoryId(), 1);
    // The stored settings agree with the row: they no longer name the deleted category.
    tasks::TConversionSettings stored;
    stored.FromXml(db.Query("select ConvertSettings from Conversions where ID=" + std::to_string(task->ID)));
    EXPECT_EQ(stored.CategoryId, 1);
  }
}

TEST(TaskDatabaseTest, ClearedLogIsStoredAsNullAndLoadsEmpty) {
  test::TTaskDbFixture db;
  // The views outlive the task, as the desktop's do: the task leaves them when it goes.
  test::TMemoryLogList log;
  test::TMemoryInfoView info;
  auto task = standaloneTask(1);
  task->SetLog({"a", "b"});
  TPersistentManager::NewDbTask(*task);
  task->FinishRun();
  // LoadTaskInfo fills the views from the finished task, so the log view gets the stored lines and
  // the task as its owner.
  task->LoadTaskInfo(info, log);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"a", "b"}));

  // ClearLog writes NULL to the Log column and empties the attached view, which keeps the task as
  // its owner.
  task->ClearLog();
  EXPECT_EQ(db.Query("select Log is NULL from Conversions where ID=" + std::to_string(task->ID)), "1\n");
  EXPECT_TRUE(log.Lines.empty());
  EXPECT_EQ(log.Owner, task.get());
  tasks::TConvertedNode root;
  root.CategoryId = 1;
  // Loading the root category's history reads the NULL log back as an empty log.
  TPersistentManager::LoadConvertedTask(root);
  ASSERT_EQ(root.Tasks().size(), 1u);
  EXPECT_TRUE(root.Tasks()[0]->Log().Empty());
}

TEST(TaskDatabaseTest, RowsStillConvertingLoadOnceAsStoppedQueueTasks) {
  test::TTaskDbFixture db;
  tasks::TConversionSettings a;
  a.SourceFile = "/media/a.mkv";
  a.CategoryId = 4;
  tasks::TConversionSettings b;
  b.SourceFile = "/media/b.mkv";
  // The first row has category 4 in its settings and a log of two lines, each ended with CRLF
  // through char(13,10). The middle row is history and must stay out of the queue.
  db.Query("insert into Conversions(Converting, ConvertSettings, Log) values(1, '" + a.ToXml() + "', 'x' || char(13,10) || 'y' || char(13,10))");
  db.Query("insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId) values(0, '', '2024-01-01 10:00:00', 1)");
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '" + b.ToXml() + "')");

  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  tasks::TConvertingNode queue;
  queue.TreeView = &tree;
  tree.AddNode(queue, nullptr);
  tree.SetSelectedNode(&queue);
  // LoadTaskList reads the Converting=1 rows in ID order, skipping the history row between them,
  // and fills the list with the queue's ten columns.
  queue.LoadTaskList(list);
  ASSERT_EQ(queue.Tasks().size(), 2u);
  const auto& first = *queue.Tasks()[0];
  const auto& second = *queue.Tasks()[1];
  EXPECT_EQ(first.Settings().SourceFile, "/media/a.mkv");
  EXPECT_EQ(second.Settings().SourceFile, "/media/b.mkv");
  for (const auto* task : {&first, &second}) {
    // A row still marked converting at load time belongs to a run that never finished, so it loads
    // as stError with image 2, held by the queue and able to start again.
    EXPECT_EQ(task->Status, TAVTaskStatus::stError);
    EXPECT_EQ(task->GetImageIndex(), 2);
    EXPECT_EQ(task->Holder(), &queue);
    EXPECT_FALSE(task->IsConverted());
    EXPECT_TRUE(task->CanStart());
  }
  EXPECT_EQ(first.ID, 1);
  EXPECT_EQ(first.CategoryId(), 4);
  // The CRLF-ended Log text splits into two lines, with no empty line after the last ending.
  EXPECT_EQ(first.Log(), (base::TStrings{"x", "y"}));
  EXPECT_TRUE(second.Log().Empty());
  EXPECT_EQ(list.Headers(), (std::vector<std::string>{"Source", "Source Size", "Target", "Target Size", "Target Profile",
                                                       "Duration", "Percent", "Bitrate(kbs)", "Left Time", "Used Time"}));
  EXPECT_EQ(list.Rows.size(), 2u);

  // The queue is read once per run: a row written by another program meanwhile is not picked up.
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '')");
  // A second LoadTaskList keeps the tasks from the first read: it neither picks up the new row nor
  // adds list rows twice.
  queue.LoadTaskList(list);
  EXPECT_EQ(queue.Tasks().size(), 2u);
  EXPECT_EQ(list.Rows.size(), 2u);
}

TEST(TaskDatabaseTest, ARowWhoseSettingsDoNotReadIsADamagedTaskAndEveryOtherRowLoads) {
  test::TTaskDbFixture db;
  // DvdTitle x is no integer, so reading these settings fails with the reason below, after
  // TargetFile has already been read.
  const std::string damaged =
      "<data><TConversionSettings><TargetFile>/tmp/none/half.avi</TargetFile><DvdTitle>x</DvdTitle>"
      "</TConversionSettings></data>";
  tasks::TConversionSettings good;
  good.SourceFile = "/media/good.mkv";
  const std::string insert = "insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId) values(";
  db.Query(insert + "1, '" + good.ToXml() + "', NULL, NULL)");
  db.Query(insert + "1, '" + damaged + "', NULL, NULL)");
  db.Query(insert + "0, '" + good.ToXml() + "', '2024-01-02 10:00:00', 1)");
  db.Query(insert + "0, '" + damaged + "', '2024-01-01 10:00:00', 1)");
  // Text that is no XML at all reads as the constructed settings, as it always did.
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, 'not xml at all')");
  const std::string reason = "Invalid integer value (x).";

  test::TMemoryTaskList list;
  tasks::TConvertingNode queue;
  queue.LoadTaskList(list);
  EXPECT_TRUE(queue.Loaded());
  ASSERT_EQ(queue.Tasks().size(), 3u);
  EXPECT_EQ(list.Rows.size(), 3u);
  // The damaged queue row, ID 2, keeps its place between the good rows at index 1 instead of being
  // skipped.
  auto& broken = *queue.Tasks()[1];
  EXPECT_EQ(queue.Tasks()[0]->Settings().SourceFile, "/media/good.mkv");
  EXPECT_TRUE(queue.Tasks()[0]->CanStart());
  // Index 2 is the 'not xml at all' row, which loads with constructed settings and is not damaged.
  EXPECT_FALSE(queue.Tasks()[2]->IsDamaged());
  EXPECT_EQ(broken.ID, 2);
  EXPECT_EQ(broken.DamageReason, reason);
  EXPECT_EQ(broken.GetImageIndex(), 2);
  EXPECT_EQ(broken.GetCaption(0), "Damaged task: " + reason);
  EXPECT_EQ(broken.Log(), (base::TStrings{"The stored settings of task 2 cannot be read: " + reason}));
  EXPECT_EQ(broken.Settings().TargetFile, "") << "half-read settings are dropped, never run or deleted";
  EXPECT_FALSE(broken.CanStart());
  EXPECT_FALSE(broken.Start());

  // Root history holds the two Converting=0 rows, newest first: the good one dated January 2, then
  // the damaged one, which loads as stError with its reason.
  tasks::TConvertedNode history;
  history.CategoryId = tasks::RootCategoryId;
  history.LoadTaskList(list);
  ASSERT_EQ(history.Tasks().size(), 2u);
  EXPECT_EQ(history.Tasks()[0]->Status, TAVTaskStatus::stFinished);
  EXPECT_EQ(history.Tasks()[1]->Status, TAVTaskStatus::stError);
  EXPECT_EQ(history.Tasks()[1]->DamageReason, reason);

  // Deletable like any other task, and the marked target file is nothing it knows of.
  broken.Delete(false, true);
  history.Tasks()[1]->Delete(false, true);
  // Rows 2 and 4, both damaged, are gone, and the queue keeps its other two tasks.
  EXPECT_EQ(db.Query("select ID from Conversions order by ID"), "1\n3\n5\n");
  EXPECT_EQ(queue.Tasks().size(), 2u);
}

TEST(TaskDatabaseTest, ADatabaseWithoutTheOutcomeColumnGetsItAndEveryStoredEndReadsBack) {
  test::TIsolatedConfig config;
  const std::string file = tasks::TTaskDatabase::DefaultFile();
  test::CreateTaskDatabaseFile(file);
  // As the first system made it: no Outcome column, and a row of a run that ended.
  test::QueryDatabase(file, "alter table Conversions drop column Outcome; insert into Conversions(Converting, "
                            "ConvertSettings, ConvertedDate, CategoryId) values(0, '', '2024-01-01 10:00:00', 1)");
  // Constructing TTaskDatabase on the file adds the missing Outcome column as INTEGER.
  tasks::TTaskDatabase database(file);
  EXPECT_EQ(test::QueryDatabase(file, "select type from pragma_table_info('Conversions') where name='Outcome'"),
            "INTEGER\n");

  using tasks::TRunOutcome;
  // Each case pairs a stored Outcome with the outcome, status, image and Result caption it loads
  // as. Case 0 is the row inserted before the column existed, and 7 shows any unknown value reads
  // as Failed.
  const struct {
    std::string stored;
    TRunOutcome outcome;
    TAVTaskStatus status;
    std::string caption;
    int image;  // a stopped run and a failed one have images of their own
  } cases[] = {
      {"first system", TRunOutcome::Finished, TAVTaskStatus::stFinished, "Finished", tasks::siFinished},
      {"NULL", TRunOutcome::Finished, TAVTaskStatus::stFinished, "Finished", tasks::siFinished},
      {"0", TRunOutcome::Finished, TAVTaskStatus::stFinished, "Finished", tasks::siFinished},
      {"1", TRunOutcome::Stopped, TAVTaskStatus::stError, "Stopped by the user (partial file)", tasks::siStopped},
      {"2", TRunOutcome::Failed, TAVTaskStatus::stError, "Failed (the log says why)", tasks::siFailed},
      {"7", TRunOutcome::Failed, TAVTaskStatus::stError, "Failed (the log says why)", tasks::siFailed},  // a later program's
  };
  // Case i is inserted with date 2024-01-0(i+1), so IDs follow case order. For example, case 1
  // ("NULL") gets ID 2 and date 2024-01-02.
  for (size_t i = 1; i < std::size(cases); ++i)
    test::QueryDatabase(file, "insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId, "
                              "Outcome) values(0, '', '2024-01-0" + std::to_string(i + 1) + " 10:00:00', 1, " +
                                  cases[i].stored + ")");
  test::TMemoryTaskList list;
  tasks::TConvertedNode history;
  history.CategoryId = tasks::RootCategoryId;
  history.LoadTaskList(list);
  ASSERT_EQ(history.Tasks().size(), std::size(cases));
  for (const auto& task : history.Tasks()) {
    // History loads newest first, so the row's ID, not its list position, picks the matching case.
    const auto& expected = cases[task->ID - 1];
    SCOPED_TRACE(expected.stored);
    EXPECT_EQ(task->Outcome, expected.outcome);
    EXPECT_EQ(task->Status, expected.status);
    EXPECT_EQ(task->GetImageIndex(), expected.image);
    // Column 7 is the Result column of the history list.
    EXPECT_EQ(task->GetCaption(7), expected.caption);
  }
}

TEST(TaskDatabaseTest, RejectedStatementCarriesSqliteMessageAndCode) {
  test::TTaskDbFixture db;
  // With the table dropped, the insert inside NewDbTask fails.
  db.Query("drop table Conversions");
  auto task = standaloneTask(1);
  try {
    TPersistentManager::NewDbTask(*task);
    FAIL() << "inserted into a missing table";
  } catch (const tasks::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: Conversions"), std::string::npos) << e.what();
    EXPECT_EQ(e.Code, 1);  // SQLITE_ERROR
  }
  // A failed insert leaves ID at 0, the value of a task never stored.
  EXPECT_EQ(task->ID, 0);
}
