// The queue's limit on conversions at once: waiting tasks, their order, and what frees a place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "MemoryViews.h"
#include "TaskTestSupport.h"
#include "support/Fixtures.h"
#include "support/tasks/ClipSettings.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/QueueProgress.h"
#include "tasks/RunSlots.h"
#include "tasks/SqliteDatabase.h"
#include "tasks/TaskTree.h"

using namespace vc;
using tasks::TAVTaskStatus;
using tasks::TConvertingTask;

namespace {

namespace fs = std::filesystem;

// The configuration's limit for one test, put back afterwards.
class TConfiguredLimit final {
 public:
  explicit TConfiguredLimit(int32_t setting) : FOld(tasks::Configuration().PerformanceOptions.ConversionsAtOnce) {
    tasks::Configuration().PerformanceOptions.ConversionsAtOnce = setting;
  }
  ~TConfiguredLimit() { tasks::Configuration().PerformanceOptions.ConversionsAtOnce = FOld; }

 private:
  int32_t FOld;
};

// The desktop's parts with the queue shown; the tree can be made again, as after a restart.
struct TQueueScene {
  explicit TQueueScene(int32_t limit) : limit(limit) { restart(); }
  void restart() {
    model.reset();
    model.emplace(tree, list);
    model->Build();
    model->Select(model->ConvertingNode());
  }
  tasks::TConvertingNode& queue() { return *model->ConvertingNode(); }
  TConvertingTask& add(const std::string& name) {
    return queue().NewConversion(test::ClipSettings(test::SmallClip(), dir.File(name), tasks::RootCategoryId));
  }
  std::vector<TAVTaskStatus> statuses() {
    std::vector<TAVTaskStatus> result;
    for (const auto& task : queue().Tasks()) result.push_back(task->Status);
    return result;
  }
  bool holds(int64_t id) {
    return std::any_of(queue().Tasks().begin(), queue().Tasks().end(), [&](const auto& t) { return t->ID == id; });
  }

  test::TUiThread ui;
  test::TTaskDbFixture db;
  test::TTempDir dir;
  test::TRecordingPrompts prompts;
  test::TRecordingPlatformActions actions;
  test::TRecordingAlerts alerts;
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TConfiguredLimit limit;
  std::optional<tasks::TTaskTree> model;
};

constexpr auto R = TAVTaskStatus::stRunning;
constexpr auto P = TAVTaskStatus::stPaused;
constexpr auto W = TAVTaskStatus::stWaiting;
constexpr auto E = TAVTaskStatus::stError;
constexpr int PercentColumn = 6;

}  // namespace

TEST(WaitingQueueTest, FiveTasksUnderALimitOfTwoWaitInOrderAndPauseKeepsItsPlace) {
  TQueueScene scene(2);
  tasks::Configuration().ShutdownWhenDone = true;
  // Every start, and the most runs seen holding a place at once.
  std::vector<const tasks::TNodeObject*> started;
  int mostAtOnce = 0;
  scene.list.OnRepaint = [&](const tasks::TNodeObject& object) {
    mostAtOnce = std::max(mostAtOnce, scene.queue().RunningCount());
    const auto* task = dynamic_cast<const tasks::TAVTask*>(&object);
    if (task && task->Status == R && std::find(started.begin(), started.end(), task) == started.end())
      started.push_back(task);
  };
  std::vector<TConvertingTask*> t;
  for (const char* name : {"1.avi", "2.avi", "3.avi", "4.avi", "5.avi"}) t.push_back(&scene.add(name));
  EXPECT_EQ(scene.statuses(), (std::vector{R, R, W, W, W}));
  EXPECT_EQ(t[2]->GetCaption(PercentColumn), "Waiting (1)");
  EXPECT_EQ(t[4]->GetCaption(PercentColumn), "Waiting (3)");
  EXPECT_EQ(t[2]->GetImageIndex(), tasks::siWaiting);
  EXPECT_NE(t[3]->GetStatusHint().find("number 2 in line"), std::string::npos) << t[3]->GetStatusHint();
  EXPECT_FALSE(t[2]->CanStart());
  // Every task has its queue row, waiting ones too.
  EXPECT_EQ(scene.db.Query("select count(*) from Conversions where Converting=1"), "5\n");
  EXPECT_FALSE(fs::exists(scene.dir.File("3.avi"))) << "a waiting task opens nothing";
  const tasks::TQueueProgress begun = scene.queue().Progress();
  EXPECT_EQ(begun.Running, 2);
  EXPECT_EQ(begun.Waiting, 3);
  EXPECT_EQ(begun.Done, 0);

  t[0]->Pause();  // keeps its place
  EXPECT_FALSE(scene.queue().HasFreePlace());
  t[4]->Stop();   // leaves the line, stays in the queue not running
  EXPECT_EQ(t[4]->Status, E);
  EXPECT_EQ(t[4]->GetCaption(PercentColumn), "0%");
  EXPECT_TRUE(t[4]->CanStart());
  const int64_t deletedId = t[3]->ID;
  tasks::DeleteOrStopTasks({t[3]}, false, true);  // a waiting task is deleted at once
  EXPECT_EQ(scene.db.Query("select count(*) from Conversions where ID=" + std::to_string(deletedId)), "0\n");
  EXPECT_EQ(scene.statuses(), (std::vector{P, R, W, E}));

  // The second run's end starts the third while the first stays paused; the shutdown waits for
  // the task still to run.
  const int64_t secondId = t[1]->ID;
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return !scene.holds(secondId); }));
  EXPECT_EQ(started, (std::vector<const tasks::TNodeObject*>{t[0], t[1], t[2]}));
  EXPECT_EQ(t[0]->Status, P);
  EXPECT_NE(t[2]->Status, W);
  EXPECT_TRUE(scene.actions.Calls.empty());

  t[0]->Resume();
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().size() == 1; }));
  EXPECT_EQ(scene.queue().Tasks()[0].get(), t[4]);
  EXPECT_EQ(mostAtOnce, 2);
  EXPECT_EQ(scene.actions.Calls, std::vector<std::string>{"ShutDown"});
  EXPECT_EQ(scene.db.Query("select Converting, count(*) from Conversions group by Converting"), "0|3\n1|1\n");
  const tasks::TQueueProgress ended = scene.queue().Progress();
  EXPECT_FALSE(ended.Busy());
  EXPECT_EQ(ended.Done, 3);
  EXPECT_DOUBLE_EQ(ended.Fraction, 1.0);
  EXPECT_EQ(tasks::QueueStatusText(ended), "Running: 0  Waiting: 0  Done: 3");
  EXPECT_FALSE(fs::exists(scene.dir.File("5.avi")));
  EXPECT_TRUE(scene.prompts.Errors.empty());
}

TEST(WaitingQueueTest, WaitingTasksAreUnfinishedQueueTasksAfterARestart) {
  TQueueScene scene(1);
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) scene.add(name);
  EXPECT_EQ(scene.statuses(), (std::vector{R, W, W}));
  scene.restart();  // the running one is stopped as the program ends
  EXPECT_EQ(scene.statuses(), (std::vector{E, E, E}));
  for (const auto& task : scene.queue().Tasks()) {
    EXPECT_TRUE(task->CanStart());
    EXPECT_EQ(task->GetCaption(PercentColumn), "0%");
  }
  // Started again, they wait for the one place as before.
  for (const auto& task : scene.queue().Tasks()) EXPECT_TRUE(task->Start());
  EXPECT_EQ(scene.statuses(), (std::vector{R, W, W}));
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  EXPECT_EQ(scene.db.Query("select count(*) from Conversions where Converting=0"), "3\n");
}

TEST(WaitingQueueTest, ARunWhoseRowCannotBeWrittenStillGivesUpItsPlace) {
  TQueueScene scene(1);
  TConvertingTask& first = scene.add("1.avi");
  const TConvertingTask& second = scene.add("2.avi");
  EXPECT_EQ(second.Status, W);
  {
    // Another program holds the database while the first run ends: it stays done but not filed.
    // The lock is let go as soon as the second starts: held longer, the second's short run could
    // end under it too and stay unfiled as well.
    tasks::TSqliteDatabase other(scene.db.File());
    other.Execute("begin exclusive");
    ASSERT_TRUE(scene.ui.PumpUntil([&] { return second.Status != W; }));
  }
  EXPECT_TRUE(first.IsUnfiled());
  EXPECT_EQ(scene.prompts.Errors.size(), 1u);
  const int64_t secondId = second.ID;
  EXPECT_EQ(second.Status, R);
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return !scene.holds(secondId); }));
  EXPECT_EQ(scene.db.Query("select Converting from Conversions where ID=" + std::to_string(secondId)), "0\n");
}

TEST(WaitingQueueTest, UnlimitedStartsEveryTaskAndALimitSetForTheQueueOverridesTheConfiguration) {
  TQueueScene scene(1);
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) scene.add(name);
  EXPECT_EQ(scene.statuses(), (std::vector{R, W, W}));
  scene.queue().SetConversionsAtOnce(-1);  // as the terminal's --jobs does for its run
  EXPECT_EQ(scene.statuses(), (std::vector{R, R, R}));
  scene.add("4.avi");
  EXPECT_EQ(scene.statuses(), (std::vector{R, R, R, R}));
  // A lower limit stops nothing; the next task waits until the runs are down to it.
  scene.queue().SetConversionsAtOnce(1);
  scene.add("5.avi");
  EXPECT_EQ(scene.statuses().back(), W);
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  EXPECT_EQ(scene.db.Query("select count(*) from Conversions where Converting=0"), "5\n");
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ConversionsAtOnce, 1) << "the configuration is not changed";
}

TEST(WaitingQueueTest, AutomaticLimitDividesTheCoresAmongTheRunsThatRunTogether) {
  const int processors = tasks::ProcessorCount();
  if (processors < 2) GTEST_SKIP() << "one core: the automatic limit runs one task at a time";
  TQueueScene scene(0);
  auto add = [&](const std::string& name, int threads) -> TConvertingTask& {
    auto settings = test::ClipSettings(test::SmallClip(), scene.dir.File(name), tasks::RootCategoryId);
    settings->ConvertOptions.ThreadCount = threads;
    return scene.queue().NewConversion(std::move(settings));
  };
  TConvertingTask& alone = add("1.avi", processors);
  EXPECT_EQ(alone.Converter().ConvertOptions().ThreadCount, processors);
  TConvertingTask& second = add("2.avi", processors);
  EXPECT_EQ(second.Converter().ConvertOptions().ThreadCount, tasks::ThreadShare(processors, 2));
  EXPECT_EQ(second.Settings().ConvertOptions.ThreadCount, processors) << "the stored settings keep their count";
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
  // A count of the profile's own (a single-threaded encoder) is kept, also for a run alone.
  TConvertingTask& single = add("3.avi", 1);
  EXPECT_EQ(single.Converter().ConvertOptions().ThreadCount, 1);
  ASSERT_TRUE(scene.ui.PumpUntil([&] { return scene.queue().Tasks().empty(); }));
}

TEST(WaitingQueueTest, PlacesAndThreadSharesOfTheSetting) {
  const struct {
    int32_t setting;
    int processors;
    int places;
  } cases[] = {{0, 4, 4}, {0, 0, 1}, {-1, 2, tasks::RunSlotsUnlimited}, {1, 8, 1}, {16, 2, 16}, {40, 2, 16}, {-7, 3, 3}};
  for (const auto& c : cases) EXPECT_EQ(tasks::RunSlots(c.setting, c.processors), c.places) << c.setting;
  EXPECT_EQ(tasks::ThreadShare(2, 2), 1);
  EXPECT_EQ(tasks::ThreadShare(8, 3), 2);
  EXPECT_EQ(tasks::ThreadShare(2, 30), 1);
  EXPECT_EQ(tasks::ThreadShare(4, 0), 4);
}

TEST(WaitingQueueTest, TheBatchTimeLeftFollowsThePaceSoFar) {
  EXPECT_EQ(tasks::BatchSecondsLeft(30, 0.25), 90);
  EXPECT_EQ(tasks::BatchSecondsLeft(30, 0), std::nullopt);
  EXPECT_EQ(tasks::BatchSecondsLeft(30, 1), 0);
  tasks::TQueueProgress progress;
  EXPECT_EQ(tasks::QueueStatusText(progress), "");
  progress.Running = 2;
  progress.Waiting = 1;
  progress.Done = 4;
  EXPECT_EQ(tasks::QueueStatusText(progress), "Running: 2  Waiting: 1  Done: 4");
  progress.SecondsLeft = 83;
  EXPECT_EQ(tasks::QueueStatusText(progress), "Running: 2  Waiting: 1  Done: 4  Time left: 0:1:23");
}
