/*
 * Exercises the conversion task end to end: a fresh task's captions, a history task's captions,
 * the log written from a worker thread, and runs that the queue admits, files, stops, fails or
 * cannot file. Most tests build a TScene and select a node so the memory views are attached. They
 * then call NewConversion on the queue and pump the UI thread until the queue empties, because
 * completion and repaints arrive there. After each step the Conversions rows are read back with
 * plain SQL, and the output file is probed for its duration. Recording fakes capture prompts,
 * alerts and platform actions instead of showing them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "MemoryViews.h"
#include "TaskTestSupport.h"
#include "support/Fixtures.h"
#include "support/Probe.h"
#include "support/tasks/ClipSettings.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConvertingTask.h"
#include "tasks/PersistentManager.h"
#include "tasks/SqliteDatabase.h"
#include "tasks/TaskCaptions.h"
#include "tasks/TaskTree.h"

using namespace vc;
using tasks::TAVTaskStatus;
using tasks::TConvertingTask;

namespace {

namespace fs = std::filesystem;

// The main window's parts: the UI thread, the database, the recording fakes and the views. The
// UI thread comes first, so it outlives the tasks whose engines it serves.
struct TScene {
  // Builds the tree, then adds two categories under the root. films() and music() look them up by
  // the IDs in the trailing comments, so the order of these two calls matters.
  TScene() {
    model.Build();
    model.NewCategory(model.RootCategory(), "Films", dir.File("films"));   // ID 2
    model.NewCategory(model.RootCategory(), "Music", dir.File("music"));   // ID 3
  }
  tasks::TConvertingNode& queue() { return *model.ConvertingNode(); }
  tasks::TConvertedNode& films() { return *model.FindCategory(2); }
  tasks::TConvertedNode& music() { return *model.FindCategory(3); }
  // Returns the query's text for one Conversions row. The tests compare it to strings such as
  // "1|NULL|NULL|NULL\n", with columns separated by '|' and the row ended by a line break.
  std::string row(int64_t id, const std::string& columns) {
    return db.Query("select " + columns + " from Conversions where ID=" + std::to_string(id));
  }
  // A queue row of an earlier run, inserted before the queue is first shown.
  void addQueueRow(const tasks::TConversionSettings& settings) {
    // Only Converting and ConvertSettings are set, and every other column keeps its default. Once
    // the queue is loaded, the tests treat such a row as a queue task that is not running.
    db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '" + settings.ToXml() + "')");
  }

  test::TUiThread ui;
  test::TTaskDbFixture db;
  test::TTempDir dir;
  test::TRecordingPrompts prompts;
  test::TRecordingPlatformActions actions;
  test::TRecordingAlerts alerts;
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  test::TMemoryInfoView info;
  test::TMemoryLogList log;
  // Declared last, so it is built after the tree and list views it is given and destroyed before
  // them.
  tasks::TTaskTree model{tree, list};
};

// Converts the unsigned std::filesystem size so it can be compared with SourceFileSize.
// std::filesystem::file_size throws if the path does not exist.
int64_t fileSize(const std::string& path) { return static_cast<int64_t>(fs::file_size(path)); }

// Integer division truncates, as the size captions do: 2048*1024+5 bytes gives "2048KB", and 5000
// bytes gives "4KB".
std::string kb(int64_t bytes) { return std::to_string(bytes / 1024) + "KB"; }

}  // namespace

TEST(ConvertingTaskTest, FreshTaskCaptions) {
  test::TUiThread ui;
  auto settings = test::ClipSettings("/media/in/clip.mkv", "/media/out/clip.avi", 0);
  TConvertingTask task(std::move(settings), nullptr);
  // Columns 0 to 10 of a queue task that has not run. They hold the file names, "0KB" for files
  // that do not exist, the format, and the progress columns at their starting values.
  const std::vector<std::string> expected = {"clip.mkv", "0KB", "clip.avi", "0KB", "AVI MPEG-4", "0:0:0",
                                             "0%",       ".0",  "100:40:39", "0:0:0", ""};
  for (int column = 0; column <= 10; ++column) EXPECT_EQ(task.GetCaption(column), expected[column]) << column;

  // With a DVD source, column 0 shows the volume and title in place of a file name, and the stream
  // path set next does not appear in it.
  task.Settings().SourceType = tasks::TAVSourceType::stDvd;
  task.Settings().SourceFile = "stream:4";
  task.Settings().DvdVolume = "FIXTURE_DVD";
  task.Settings().DvdTitle = 3;
  EXPECT_EQ(task.GetCaption(0), "dvd[FIXTURE_DVD:title3]");
  // With a DVD source, CanOpenSource reports false.
  EXPECT_FALSE(task.CanOpenSource());
}

TEST(ConvertingTaskTest, HistoryCaptionsReadTheStoredSettingsAndTheFileNow) {
  test::TUiThread ui;
  test::TTempDir dir;
  test::WriteFile(dir.File("out.avi"), std::string(5000, 'x'));
  // Held by a history category, as a finished conversion is.
  tasks::TConvertedNode films;
  films.CategoryId = 2;
  films.AddTask(std::make_unique<TConvertingTask>(test::ClipSettings(dir.File("gone.mkv"), dir.File("out.avi"), 2), nullptr));
  tasks::TAVTask& task = *films.Tasks()[0];
  // The source size and duration come from the stored settings, not from the disk. gone.mkv does
  // not exist, yet column 1 shows "2048KB".
  task.Settings().SourceFileSize = 2048 * 1024 + 5;
  // 3724.5 seconds is 1 h 2 min 4 s, shown in column 5 as "1:2:4" with the fraction dropped.
  task.Settings().Duration = 3724.5;
  // The stored date is shown in column 6 as "03/05/24 14:07:09".
  task.Date = tasks::ParseStoredDate("2024-03-05 14:07:09");
  const std::vector<std::string> expected = {"gone.mkv", "2048KB", "out.avi", "4KB", "AVI MPEG-4", "1:2:4",
                                             "03/05/24 14:07:09", "Finished", ""};
  for (int column = 0; column <= 8; ++column) EXPECT_EQ(task.GetCaption(column), expected[column]) << column;
  EXPECT_TRUE(task.ConvertedIsValid());
  EXPECT_FALSE(task.CanOpenSource());
  // Removing the output changes column 3 and ConvertedIsValid at once, so both look at the file
  // each time they are asked.
  fs::remove(dir.File("out.avi"));
  EXPECT_EQ(task.GetCaption(3), "0KB");
  EXPECT_FALSE(task.ConvertedIsValid());
}

TEST(ConvertingTaskTest, LogHoldsTheLast51TrimmedLinesAndShowsThemOnTheUiThread) {
  test::TUiThread ui;
  // The views outlive the task, as the desktop's do: the task leaves them when it goes.
  test::TMemoryInfoView info;
  test::TMemoryLogList log;
  TConvertingTask task(test::ClipSettings("/a.mkv", "/b.avi", 0), nullptr);
  // The stored log is what LoadTaskInfo shows in the log box.
  task.SetLog({"stored line"});
  // Sets the info view's three columns and shows the task's current log.
  task.LoadTaskInfo(info, log);
  ASSERT_EQ(info.Columns.size(), 3u);
  EXPECT_EQ(info.Columns[0].Header, "Category");
  EXPECT_EQ(info.Columns[1].Header, "Property");
  EXPECT_EQ(info.Columns[2].Header, "Value");
  EXPECT_EQ(info.Columns[0].Width, 100);
  EXPECT_EQ(log.Lines, std::vector<std::string>{"stored line"});
  // Clearing the stored line first means the count below holds only the engine's lines.
  task.SetLog({});

  // The engine logs on its worker thread.
  std::thread worker([&] {
    for (int i = 1; i <= 52; ++i)
      task.Converter().OnLog(task.Converter(), 32, " \t line " + std::to_string(i) + "\r\n");
  });
  worker.join();
  const base::TStrings lines = task.Log();
  ASSERT_EQ(lines.Count(), 51);
  EXPECT_EQ(lines[0], "line 2");
  EXPECT_EQ(lines[50], "line 52");
  // The box is refreshed by the next report on the UI thread.
  EXPECT_EQ(log.Lines, std::vector<std::string>{"stored line"});
  // A progress report on the UI thread copies the current log into the shown box.
  task.Converter().OnProgress(task.Converter());
  EXPECT_EQ(log.Lines, lines.Lines());
}

TEST(ConvertingTaskTest, ConversionRunsFromTheQueueIntoItsCategory) {
  TScene scene;
  // Selecting the queue first attaches the list, so the new task appears as a row.
  scene.model.Select(&scene.queue());
  const std::string target = scene.dir.File("out.avi");
  TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), target, 2));
  // Admitted: running, listed, and its row inserted after the start.
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);
  EXPECT_EQ(task.Holder(), &scene.queue());
  EXPECT_EQ(scene.list.Rows, std::vector<tasks::TNodeObject*>{&task});
  ASSERT_GT(task.ID, 0);
  const int64_t id = task.ID;
  // Until the run ends, the row has Converting=1 and no date, category or log.
  EXPECT_EQ(scene.row(id, "Converting, ConvertedDate, CategoryId, Log"), "1|NULL|NULL|NULL\n");
  EXPECT_EQ(task.GetCaption(8), "100:40:39");  // the worker waits for its first report
  // Showing its log makes the task the log box's owner, and that owner is cleared again once the
  // task is discarded.
  task.LoadTaskInfo(scene.info, scene.log);

  // The queue only empties while the UI thread is pumped, since the run's end is handled there.
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  EXPECT_GT(scene.list.Repaints, 0);
  EXPECT_TRUE(scene.list.Rows.empty());  // the queue is shown: the row goes, the task is discarded
  EXPECT_EQ(scene.log.Owner, nullptr);
  // The success alert names the target file.
  EXPECT_EQ(scene.alerts.Shown, std::vector<std::string>{target});
  EXPECT_TRUE(scene.prompts.Errors.empty());
  EXPECT_TRUE(scene.actions.Calls.empty());
  EXPECT_NEAR(test::ProbeDuration(target), test::kSmallClipSeconds, 0.2);

  // Once the run is filed, Converting is 0, CategoryId is the settings' 2, and both ConvertedDate
  // and Log are set.
  const std::string row = scene.row(id, "Converting, CategoryId, ConvertedDate is not NULL, Log is not NULL");
  EXPECT_EQ(row, "0|2|1|1\n");
  tasks::TConversionSettings stored;
  stored.FromXml(scene.row(id, "ConvertSettings"));
  EXPECT_NEAR(stored.Duration, test::kSmallClipSeconds, 0.1);
  EXPECT_EQ(stored.SourceFileSize, fileSize(test::SmallClip()));  // filled although the list never asked

  // The history shows it when its category is opened.
  scene.model.Select(&scene.films());
  ASSERT_EQ(scene.list.Rows.size(), 1u);
  const auto captions = scene.list.Captions(0);
  EXPECT_EQ(captions[0], "clip.mkv");
  EXPECT_EQ(captions[1], kb(fileSize(test::SmallClip())));
  EXPECT_EQ(captions[2], "out.avi");
  EXPECT_EQ(captions[3], kb(fileSize(target)));
  EXPECT_EQ(captions[4], "AVI MPEG-4");
  // The clip's duration is shown in whole seconds as hours:minutes:seconds.
  EXPECT_EQ(captions[5], "0:0:3");
  EXPECT_FALSE(captions[6].empty());
  EXPECT_EQ(captions[7], "Finished");
  // Outcome 0 is the finished outcome, the same one that the single recorded alert carries.
  EXPECT_EQ(scene.row(id, "Outcome"), "0\n");
  EXPECT_EQ(scene.alerts.Outcomes, std::vector<tasks::TRunOutcome>{tasks::TRunOutcome::Finished});
  EXPECT_EQ(static_cast<tasks::TAVTask*>(scene.list.Rows[0])->GetImageIndex(), 3);
  EXPECT_TRUE(static_cast<tasks::TAVTask*>(scene.list.Rows[0])->ConvertedIsValid());
}

TEST(ConvertingTaskTest, FinishedTaskJoinsTheShownCategoryOnlyWhenItIsItsOwn) {
  // Runs once with the task's own category (2) shown and once with another category (3).
  for (const int shown : {2, 3}) {
    SCOPED_TRACE(shown);
    TScene scene;
    // With alerts switched off, neither case records an alert.
    tasks::Configuration().ShowAlert = false;
    scene.model.Select(scene.model.FindCategory(shown));
    TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), scene.dir.File("a.avi"), 2));
    EXPECT_TRUE(scene.list.Rows.empty());  // the list shows a category, not the queue
    ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
    EXPECT_TRUE(scene.alerts.Shown.empty());
    // row(1, ...) relies on the new task being the first row of a fresh database.
    EXPECT_EQ(scene.row(1, "Converting"), "0\n");
    // When its own category is shown, the same task object moves into it and shows the history's
    // eight columns. Otherwise it only appears once that category is selected and read back.
    if (shown == 2) {
      ASSERT_EQ(scene.films().Tasks().size(), 1u);
      EXPECT_EQ(scene.films().Tasks()[0].get(), &task);
      EXPECT_TRUE(task.IsConverted());
      EXPECT_EQ(task.Holder(), &scene.films());
      EXPECT_EQ(task.Status, TAVTaskStatus::stFinished);
      EXPECT_EQ(scene.list.Rows, std::vector<tasks::TNodeObject*>{&task});
      EXPECT_EQ(scene.list.Captions(0)[5], "0:0:3");
      EXPECT_EQ(scene.list.Captions(0).size(), 8u);
      EXPECT_EQ(scene.list.Captions(0)[7], "Finished");
    } else {
      EXPECT_TRUE(scene.list.Rows.empty());
      EXPECT_TRUE(scene.music().Tasks().empty());
      scene.model.Select(&scene.films());
      EXPECT_EQ(scene.list.Rows.size(), 1u);
    }
  }
}

TEST(ConvertingTaskTest, QueueFirstShownAfterANewConversionHoldsItOnce) {
  TScene scene;
  scene.model.Select(&scene.films());
  // Created while a category is shown, before the queue has loaded its list.
  TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), scene.dir.File("a.avi"), 2));
  // Showing the queue afterwards loads it from the database, and the running task must not be
  // listed twice.
  scene.model.Select(&scene.queue());
  EXPECT_EQ(scene.queue().Tasks().size(), 1u);
  EXPECT_EQ(scene.list.Rows, std::vector<tasks::TNodeObject*>{&task});
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
}

TEST(ConvertingTaskTest, EngineErrorGivesNoSuccessAlertAndEndsTheStoredLog) {
  TScene scene;
  scene.model.Select(&scene.queue());
  // A file that holds no media makes the engine fail.
  test::WriteFile(scene.dir.File("broken.mkv"), "this is no media file");
  const std::string target = scene.dir.File("broken.avi");
  TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(scene.dir.File("broken.mkv"), target, 2));
  const int64_t id = task.ID;
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  ASSERT_EQ(scene.prompts.Errors.size(), 1u);  // the engine's error box
  EXPECT_TRUE(scene.alerts.Shown.empty());
  // A failed run is still filed in its category.
  EXPECT_EQ(scene.row(id, "Converting, CategoryId"), "0|2\n");
  base::TStrings log;
  log.SetText(scene.row(id, "Log"));
  ASSERT_GT(log.Count(), 1);
  const std::string errorText = log[log.Count() - 2];  // the query's own line break ends the text
  EXPECT_FALSE(errorText.empty());
  // The error box text begins with the logged error text followed by a colon.
  EXPECT_EQ(scene.prompts.Errors[0].rfind(errorText + ":", 0), 0u) << scene.prompts.Errors[0];

  // Read back as after a restart: failed, never with the finished image, the error in its log.
  EXPECT_EQ(scene.row(id, "Outcome"), "2\n");
  scene.model.Select(&scene.films());
  ASSERT_EQ(scene.films().Tasks().size(), 1u);
  const tasks::TAVTask& filed = *scene.films().Tasks()[0];
  EXPECT_EQ(filed.Outcome, tasks::TRunOutcome::Failed);
  EXPECT_EQ(filed.GetImageIndex(), 2);
  EXPECT_EQ(filed.GetCaption(7), "Failed (the log says why)");
  EXPECT_EQ(filed.Log()[filed.Log().Count() - 1], errorText);
  // A filed failed task cannot be started again.
  EXPECT_FALSE(filed.CanStart());
}

TEST(ConvertingTaskTest, StoppedTaskShowsErrorThenCompletesWithTheShorterOutput) {
  TScene scene;
  scene.model.Select(&scene.queue());
  const std::string target = scene.dir.File("stopped.avi");
  TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), target, 2));
  const int64_t id = task.ID;
  bool stopped = false;
  // The hook runs inside each progress report. It stops the task once 0.25 s of output has been
  // converted, and only once.
  scene.list.OnRepaint = [&](const tasks::TNodeObject&) {
    if (stopped || task.Status != TAVTaskStatus::stRunning) return;
    if (task.Converter().ConvertedDuration() >= 0.25) {
      task.Stop();
      stopped = true;
      // Right after Stop, the status is stError, and the task refuses to start while its engine is
      // still busy.
      EXPECT_EQ(task.Status, TAVTaskStatus::stError);
      EXPECT_EQ(task.GetImageIndex(), 2);
      EXPECT_FALSE(task.CanStart());  // its engine has not ended yet
      EXPECT_FALSE(task.Start());
      return;
    }
    // Holding the report past the engine's report interval makes it report at every packet, so
    // the stop lands at a known point of the clip.
    std::this_thread::sleep_for(std::chrono::milliseconds(45));
  };
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(scene.row(id, "Converting, CategoryId"), "0|2\n");
  const double duration = test::ProbeDuration(target);
  EXPECT_GT(duration, 0.1);
  // The output must be more than a second shorter than the clip, which shows the stop cut the run
  // short.
  EXPECT_LT(duration, test::kSmallClipSeconds - 1.0);
  // A stopped run still gets an alert, with the Stopped outcome and a message of its own.
  EXPECT_EQ(scene.alerts.Shown, std::vector<std::string>{target});
  EXPECT_EQ(scene.alerts.Outcomes, std::vector<tasks::TRunOutcome>{tasks::TRunOutcome::Stopped});
  EXPECT_EQ(tasks::CompletionAlertMessage(target, tasks::TRunOutcome::Stopped),
            target + " holds what was converted until the stop.");

  // Read back as after a restart: stopped, with the stopped image (not the failed one) and a
  // caption that says so.
  EXPECT_EQ(scene.row(id, "Outcome"), "1\n");
  scene.model.Select(&scene.films());
  ASSERT_EQ(scene.films().Tasks().size(), 1u);
  const tasks::TAVTask& filed = *scene.films().Tasks()[0];
  // A stopped run is read back with the stError status too; only the Outcome tells it apart from a
  // failure.
  EXPECT_EQ(filed.Status, TAVTaskStatus::stError);
  EXPECT_EQ(filed.GetImageIndex(), tasks::siStopped);
  EXPECT_EQ(filed.GetCaption(7), "Stopped by the user (partial file)");
}

TEST(ConvertingTaskTest, ARowThatCannotBeWrittenLeavesTheTaskDoneButNotFiledUntilTheDatabaseIsFree) {
  TScene scene;
  scene.model.Select(&scene.queue());
  const std::string target = scene.dir.File("locked.avi");
  TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), target, 2));
  const int64_t id = task.ID;
  {
    // Another program holds the database past the busy timeout while the run ends: its
    // completion cannot reach the worker before the UI thread is pumped.
    tasks::TSqliteDatabase other(scene.db.File());
    other.Execute("begin exclusive");
    // Pumps only until the engine is no longer busy, while the lock is still held.
    ASSERT_TRUE(scene.ui.PumpUntil([&] { return !task.Converter().Busy(); }));
  }
  ASSERT_EQ(scene.prompts.Errors.size(), 1u);
  EXPECT_EQ(scene.prompts.Errors[0].rfind(target + " is kept, but its history row could not be written to the database " +
                                              scene.db.File() + ": database is locked",
                                          0),
            0u)
      << scene.prompts.Errors[0];
  EXPECT_TRUE(scene.alerts.Shown.empty());
  ASSERT_EQ(scene.queue().Tasks().size(), 1u);
  // The run finished but its row could not be written. The task therefore stays in the queue as
  // unfiled, cannot be started, and says so in column 6.
  EXPECT_TRUE(task.IsUnfiled());
  EXPECT_EQ(task.Status, TAVTaskStatus::stFinished);
  EXPECT_EQ(task.GetCaption(6), "Done, not filed");
  EXPECT_FALSE(task.CanStart());
  EXPECT_FALSE(task.Start());
  EXPECT_NEAR(test::ProbeDuration(target), test::kSmallClipSeconds, 0.2);
  // The row still says Converting=1.
  EXPECT_EQ(scene.row(id, "Converting"), "1\n");
  // The pending row change is kept in a side file named after the database and the task's ID.
  const std::string kept = scene.db.File() + ".unfiled-" + std::to_string(id);
  // The side file holds the values still to be written, including Converting=0.
  EXPECT_NE(test::ReadFile(kept).find("Converting=0"), std::string::npos);

  // The next time the queue is shown the database is free: the row is written and the task filed.
  scene.model.Select(&scene.queue());
  EXPECT_TRUE(scene.queue().Tasks().empty());
  EXPECT_EQ(scene.row(id, "Converting, CategoryId, Outcome"), "0|2|0\n");
  // Once the row is written, the side file is removed.
  EXPECT_FALSE(fs::exists(kept));
  scene.model.Select(&scene.films());
  ASSERT_EQ(scene.films().Tasks().size(), 1u);
  EXPECT_EQ(scene.films().Tasks()[0]->GetImageIndex(), 3);
}

TEST(ConvertingTaskTest, DeletingStopsRunningTasksAndDeletesStoppedOnesWithTheChosenFiles) {
  TScene scene;
  const std::string oldSource = scene.dir.File("old.mkv");
  const std::string oldTarget = scene.dir.File("old.avi");
  fs::copy_file(test::SmallClip(), oldSource);
  test::WriteFile(oldTarget, "half a conversion");
  // A queue row of an earlier run, loaded as a task that is not running. Its source is a copy of
  // the clip, and its output is half written.
  scene.addQueueRow(*test::ClipSettings(oldSource, oldTarget, 2));
  scene.model.Select(&scene.queue());
  ASSERT_EQ(scene.queue().Tasks().size(), 1u);
  tasks::TAVTask* stopped = scene.queue().Tasks()[0].get();
  const std::string target = scene.dir.File("running.avi");
  TConvertingTask& running = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), target, 2));
  ASSERT_EQ(scene.list.Rows.size(), 2u);

  // With only deleteTarget set, the task that is not running is deleted along with its output. The
  // running task is only stopped, and it keeps its row and its list entry.
  tasks::DeleteOrStopTasks({stopped, &running}, /*deleteSource=*/false, /*deleteTarget=*/true);
  EXPECT_EQ(scene.list.Rows, std::vector<tasks::TNodeObject*>{&running});
  EXPECT_EQ(running.Status, TAVTaskStatus::stError);
  // Only the running task's row, ID 2, is left, still marked as converting until its engine ends.
  EXPECT_EQ(scene.db.Query("select ID, Converting from Conversions order by ID"), "2|1\n");
  EXPECT_TRUE(fs::exists(oldSource));
  EXPECT_FALSE(fs::exists(oldTarget));

  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  // When the stopped run ends, it is filed in its category like any other run.
  EXPECT_EQ(scene.db.Query("select ID, Converting, CategoryId from Conversions"), "2|0|2\n");
  EXPECT_TRUE(fs::exists(target));  // stopped, not deleted: its output stays
  EXPECT_TRUE(fs::exists(test::SmallClip()));
}

TEST(ConvertingTaskTest, DeletingAFinishedTaskOfTheHistory) {
  TScene scene;
  const std::string source = scene.dir.File("src.mkv");
  const std::string target = scene.dir.File("done.avi");
  fs::copy_file(test::SmallClip(), source);
  test::WriteFile(target, "converted");
  TConvertingTask loose(test::ClipSettings(source, target, 2), nullptr);
  // NewDbTask inserts the row and FinishRun files it, so the category finds the task when it is
  // selected.
  tasks::TPersistentManager::NewDbTask(loose);
  loose.FinishRun();
  scene.model.Select(&scene.films());
  ASSERT_EQ(scene.list.Rows.size(), 1u);
  auto* finished = static_cast<tasks::TAVTask*>(scene.list.Rows[0]);
  // Its log is shown so the test can check that the log box is cleared when the task is deleted.
  finished->LoadTaskInfo(scene.info, scene.log);
  // With only deleteSource set, the source file and the row are deleted and the output stays.
  tasks::DeleteOrStopTasks({finished}, /*deleteSource=*/true, /*deleteTarget=*/false);
  EXPECT_TRUE(scene.list.Rows.empty());
  EXPECT_TRUE(scene.films().Tasks().empty());
  EXPECT_EQ(scene.log.Owner, nullptr);
  EXPECT_EQ(scene.db.Query("select count(*) from Conversions"), "0\n");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_TRUE(fs::exists(target));
}

TEST(ConvertingTaskTest, ShutDownWhenNoOtherQueueTaskRuns) {
  for (const bool otherRunning : {false, true}) {
    SCOPED_TRACE(otherRunning);
    TScene scene;
    // After a run ends, a shutdown is requested only if no other queue task is running.
    tasks::Configuration().ShutdownWhenDone = true;
    scene.addQueueRow(*test::ClipSettings(test::SmallClip(), scene.dir.File("left.avi"), 2));  // stopped
    scene.model.Select(&scene.queue());
    TConvertingTask& paused = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), scene.dir.File("p.avi"), 2));
    // A paused task does not count as running.
    paused.Pause();
    EXPECT_EQ(paused.Status, TAVTaskStatus::stPaused);
    // Marking the loaded task as running is what holds off the shutdown in the second case.
    if (otherRunning) scene.queue().Tasks()[0]->Status = TAVTaskStatus::stRunning;
    TConvertingTask& task = scene.queue().NewConversion(test::ClipSettings(test::SmallClip(), scene.dir.File("t.avi"), 2));
    // Waits until the third task has left the queue, leaving the loaded task and the paused one.
    ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().size() == 2; }));
    EXPECT_EQ(paused.Status, TAVTaskStatus::stPaused);
    (void)task;
    EXPECT_EQ(scene.actions.Calls, otherRunning ? std::vector<std::string>{} : std::vector<std::string>{"ShutDown"});
  }
}

TEST(ConvertingTaskTest, QueueTaskOfAnEarlierRunStartsAgainOnItsRow) {
  TScene scene;
  const std::string target = scene.dir.File("again.avi");
  // Category 3 here, so the run is filed into Music.
  scene.addQueueRow(*test::ClipSettings(test::SmallClip(), target, 3));
  scene.model.Select(&scene.queue());
  ASSERT_EQ(scene.queue().Tasks().size(), 1u);
  tasks::TAVTask& task = *scene.queue().Tasks()[0];
  task.SetLog({"from the earlier run"});
  task.LoadTaskInfo(scene.info, scene.log);
  // Start runs the loaded task on its existing row rather than inserting a new one, as the single
  // row with ID 1 in the final query shows.
  ASSERT_TRUE(task.Start());
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);
  EXPECT_TRUE(scene.log.Lines.empty());  // the log starts afresh
  task.Pause();
  EXPECT_EQ(task.Status, TAVTaskStatus::stPaused);
  EXPECT_TRUE(task.Start());  // the start action resumes a paused task
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  EXPECT_EQ(scene.db.Query("select ID, Converting, CategoryId from Conversions"), "1|0|3\n");
  EXPECT_NEAR(test::ProbeDuration(target), test::kSmallClipSeconds, 0.2);
}

TEST(ConvertingTaskTest, EngineThatRanIsNeverStartedAgain) {
  TScene scene;
  const std::string target = scene.dir.File("twice.avi");
  // A task outside any node, started directly.
  TConvertingTask task(test::ClipSettings(test::SmallClip(), target, 2), nullptr);
  ASSERT_TRUE(task.Start());
  const engine::TAVConverter* first = &task.Converter();
  // Waits both for the finished status and for the first engine to stop being busy.
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return task.Status == TAVTaskStatus::stFinished && !first->Busy(); }));
  EXPECT_FALSE(task.CanStart());
  EXPECT_FALSE(task.Start());
  // Removing the output makes the second run write the file again.
  fs::remove(target);

  // With the error status set and the first engine ended, the task can start again, and Start
  // makes a new engine instead of reusing the first.
  task.Status = TAVTaskStatus::stError;  // as a stopped task whose engine has ended
  ASSERT_TRUE(task.CanStart());
  ASSERT_TRUE(task.Start());
  EXPECT_NE(&task.Converter(), first);
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return task.Status == TAVTaskStatus::stFinished; }));
  EXPECT_NEAR(test::ProbeDuration(target), test::kSmallClipSeconds, 0.2);
}

TEST(ConvertingTaskTest, DvdTaskWhoseDiscIsGoneIsRefusedWithAMessage) {
  TScene scene;
  auto settings = test::ClipSettings("stream:1", scene.dir.File("dvd.avi"), 2);
  settings->SourceType = tasks::TAVSourceType::stDvd;
  settings->DvdVolume = "FIXTURE_DVD";
  settings->DvdTitle = 2;
  // DvdDriver points at a path that does not exist, so the disc cannot be opened.
  settings->DvdDriver = scene.dir.File("no-such-disc");
  scene.addQueueRow(*settings);
  scene.model.Select(&scene.queue());
  tasks::TAVTask& task = *scene.queue().Tasks()[0];
  // Start refuses the task and shows one error built from the settings and the open error. The
  // task is left in the error status with no engine running.
  EXPECT_FALSE(task.Start());
  EXPECT_EQ(scene.prompts.Errors,
            std::vector<std::string>{tasks::DvdRerunRefusedText(task.Settings(), "Can not open DVD")});
  // The message names the title and the volume from the settings.
  EXPECT_NE(scene.prompts.Errors[0].find("title 2 of FIXTURE_DVD"), std::string::npos);
  EXPECT_EQ(task.Settings().SourceFile, "stream:1") << "the stale stream is never opened";
  EXPECT_EQ(task.Status, TAVTaskStatus::stError);
  EXPECT_FALSE(task.Converter().Busy());
}

TEST(ConvertingTaskTest, AlertFolderShowsTheFileOrSaysItIsGone) {
  test::TTempDir dir;
  test::TRecordingPrompts prompts;
  test::TRecordingPlatformActions actions;
  const std::string file = dir.File("made.avi");
  test::WriteFile(file, "x");
  // With only the file given, the message says the file was generated.
  EXPECT_EQ(tasks::CompletionAlertMessage(file), file + " was generated.");
  // While the file exists, the click shows it. Once the file is gone, the click shows an error and
  // records no second platform action.
  tasks::CompletionAlertFolderClick(file);
  EXPECT_EQ(actions.Calls, std::vector<std::string>{"ShowFile " + file});
  fs::remove(file);
  tasks::CompletionAlertFolderClick(file);
  EXPECT_EQ(prompts.Errors, std::vector<std::string>{file + " does not exists."});
  EXPECT_EQ(actions.Calls.size(), 1u);
}
