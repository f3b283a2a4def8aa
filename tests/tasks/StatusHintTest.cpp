// The status image's tooltip: how a run ended and why.
#include <gtest/gtest.h>

#include "MemoryViews.h"
#include "TaskTestSupport.h"
#include "support/tasks/ClipSettings.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"

using namespace vc;

TEST(StatusHintTest, EndedRowsSayHowTheyEndedAndAFailedOneWhy) {
  test::TUiThread ui;
  test::TTaskDbFixture db;
  const std::string settings = test::ClipSettings("/media/a.mkv", "/media/a.avi", 1)->ToXml();
  // Each case is one ended history row, given by its stored Outcome and Log, with the image and
  // hint that row should show.
  const struct {
    const char* outcome;
    const char* log;
    int image;
    const char* hint;
  } cases[] = {
      {"0", "", tasks::siFinished, "Finished"},
      {"1", "", tasks::siStopped, "Stopped by the user (partial file)"},
      {"2", "first line\r\nCannot open /media/a.mkv: No such file or directory\r\n", tasks::siFailed,
       "Failed: Cannot open /media/a.mkv: No such file or directory"},
      {"2", "", tasks::siFailed, "Failed (the log says why)"},
  };
  // Every row shares one settings XML and category 1. The IDs follow the insert order, which the
  // lookup below relies on.
  for (const auto& c : cases)
    db.Query(std::string("insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId, Outcome, Log) "
                         "values(0, '") + settings + "', '2024-01-01 10:00:00', 1, " + c.outcome + ", '" + c.log + "')");
  // A queue task of an earlier run, and a damaged one.
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '" + settings + "')");
  // The non-numeric DvdTitle makes this row's settings damaged.
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '<data><TConversionSettings><DvdTitle>x"
           "</DvdTitle></TConversionSettings></data>')");

  test::TMemoryTaskList list;
  tasks::TConvertedNode history;
  history.CategoryId = tasks::RootCategoryId;
  history.LoadTaskList(list);
  // The history node reads only the four ended rows, not the two queue rows.
  ASSERT_EQ(history.Tasks().size(), std::size(cases));
  for (const auto& task : history.Tasks()) {
    // cases is indexed by ID minus one, which matches the insert order.
    const auto& expected = cases[task->ID - 1];
    SCOPED_TRACE(task->ID);
    EXPECT_EQ(task->GetImageIndex(), expected.image);
    EXPECT_EQ(task->GetStatusHint(), expected.hint);
  }
  tasks::TConvertingNode queue;
  queue.LoadTaskList(list);
  ASSERT_EQ(queue.Tasks().size(), 2u);
  // The queue task that is not running still loads and says how to run it. The damaged task loads
  // too, with a hint that begins by calling it damaged.
  EXPECT_EQ(queue.Tasks()[0]->GetStatusHint(), "Not running; Start Task runs it");
  EXPECT_EQ(queue.Tasks()[0]->GetImageIndex(), tasks::siFailed) << "as the first system showed it";
  EXPECT_EQ(queue.Tasks()[1]->GetStatusHint().rfind("Damaged task: ", 0), 0u) << queue.Tasks()[1]->GetStatusHint();
}
