// Free target names and the files a history row may delete.
#include <gtest/gtest.h>

#include <filesystem>

#include "MemoryViews.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/ConvertingNode.h"
#include "tasks/TargetNames.h"
#include "tasks/TaskTree.h"

using namespace vc;

namespace {

// Inserts one Conversions row whose stored settings name target. A queue row (Converting 1) gets a
// null date and category; a history row gets a fixed date and the root category 1. A TTaskTree
// built afterwards lists it under the queue or under the root.
void addRow(const test::TTaskDbFixture& db, bool converting, const std::string& target) {
  tasks::TConversionSettings s;
  s.SourceFile = "/m/source.avi";
  s.TargetFile = target;
  db.Query("insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId) values(" +
           std::string(converting ? "1, '" : "0, '") + s.ToXml() + "', " +
           (converting ? "null, null" : "'2024-02-01 08:00:00', 1") + ")");
}

}  // namespace

TEST(TargetNamesTest, AProposedNameIsTheFirstFreeOne) {
  test::TTaskDbFixture db;
  test::TTempDir dir;
  const std::string queued = dir.File("queued.mkv");
  addRow(db, true, queued);
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  tasks::TTaskTree model(tree, list);
  model.Build();
  model.Select(model.ConvertingNode());
  const tasks::TConvertingNode* queue = model.ConvertingNode();

  // Each case gives the files already in a fresh folder, the name asked for, and the name
  // FreeTargetName must return. The fourth case shows a gap is taken first: with clip (3) present
  // and clip (2) free, the answer is clip (2). The sixth shows the number goes before the last
  // extension only.
  const struct {
    std::vector<std::string> Existing;
    std::string Wanted;
    std::string Proposed;
  } cases[] = {
      {{}, "clip.mkv", "clip.mkv"},
      {{"clip.mkv"}, "clip.mkv", "clip (2).mkv"},
      {{"clip.mkv", "clip (2).mkv", "clip (3).mkv"}, "clip.mkv", "clip (4).mkv"},
      {{"clip.mkv", "clip (3).mkv"}, "clip.mkv", "clip (2).mkv"},
      {{"clip"}, "clip", "clip (2)"},
      {{"a.b.mp4"}, "a.b.mp4", "a.b (2).mp4"},
      {{}, "queued.mkv", "queued (2).mkv"},  // a queue task writes it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wanted);
    test::TTempDir folder;
    for (const auto& name : c.Existing) test::WriteFile(folder.File(name), "x");
    // The queued case uses dir, the folder of the queue row's target, where no file exists on
    // disk, so only the queue row makes the name taken.
    const std::string base = c.Wanted == "queued.mkv" ? dir.Path() : folder.Path();
    EXPECT_EQ(tasks::FreeTargetName(base + "/" + c.Wanted, queue), base + "/" + c.Proposed);
  }
  // The "/./" segment checks that the queue lookup matches paths that differ only in that segment,
  // not just identical text.
  EXPECT_TRUE(tasks::TargetInQueue(dir.Path() + "/./queued.mkv", queue));
  EXPECT_FALSE(tasks::TargetInQueue(dir.Path() + "/other.mkv", queue));
  EXPECT_FALSE(tasks::TargetInQueue(queued, nullptr));
}

TEST(TargetNamesTest, DeletingARowsTargetKeepsAFileAnotherRowNames) {
  test::TTaskDbFixture db;
  test::TTempDir dir;
  const std::string shared = dir.File("shared.mkv");
  const std::string own = dir.File("own.mkv");
  test::WriteFile(shared, "converted twice");
  test::WriteFile(own, "converted once");
  addRow(db, false, shared);
  addRow(db, false, shared);
  addRow(db, false, own);
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  tasks::TTaskTree model(tree, list);
  model.Build();
  tasks::TConvertedNode* root = model.RootCategory();
  model.Select(root);
  ASSERT_EQ(root->Tasks().size(), 3u);

  const auto taskOf = [&](const std::string& target) {
    for (const auto& task : root->Tasks())
      if (task->Settings().TargetFile == target) return task.get();
    return static_cast<tasks::TAVTask*>(nullptr);
  };
  // Two history rows name shared. The checks after each Delete show the row goes at once, but the
  // file goes only with the last row that names it.
  taskOf(shared)->Delete(false, true);
  EXPECT_TRUE(std::filesystem::exists(shared)) << "the other row still names it";
  taskOf(shared)->Delete(false, true);
  EXPECT_FALSE(std::filesystem::exists(shared)) << "no row names it any more";
  taskOf(own)->Delete(false, true);
  EXPECT_FALSE(std::filesystem::exists(own));
  // All three rows are gone from the table once each task has been deleted.
  EXPECT_EQ(db.Query("select count(*) from Conversions"), "0\n");
}
