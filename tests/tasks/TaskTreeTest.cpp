/*
 * Tests TTaskTree, which builds the tree view from the database: the queue node, the root history
 * category 1, and categories nested under their parents. Build fills the tree once. Select loads
 * the chosen node's tasks into the list: the queue only at its first selection, a category at
 * every selection. NewCategory, SetCategoryProperties and DeleteCategory change the rows and the
 * tree together, and deletion asks through the prompts before removing anything.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MemoryViews.h"
#include "TaskTestSupport.h"
#include "support/tasks/TaskDatabaseFixture.h"
#include "tasks/ConvertingTask.h"
#include "tasks/TaskCaptions.h"
#include "tasks/TaskTree.h"

using namespace vc;
using tasks::TTaskTree;

namespace {

// Inserts a category row whose Path is "/" followed by the name, which the node reports as its
// Folder.
void addCategory(const test::TTaskDbFixture& db, int id, const std::string& name, int parent) {
  db.Query("insert into Categories(ID, Category, Path, Parent) values(" + std::to_string(id) + ", '" + name + "', '/" +
           name + "', " + std::to_string(parent) + ")");
}

// Inserts a finished history row whose settings and CategoryId column both name categoryId.
void addFinished(const test::TTaskDbFixture& db, int categoryId, const std::string& source, const std::string& date) {
  tasks::TConversionSettings s;
  s.SourceFile = source;
  s.CategoryId = categoryId;
  db.Query("insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId) values(0, '" + s.ToXml() +
           "', '" + date + "', " + std::to_string(categoryId) + ")");
}

// Joins the first caption, the source column, of each list row with ";", for example
// "new.mkv;old.mkv;".
std::string sources(const test::TMemoryTaskList& list) {
  std::string text;
  for (size_t i = 0; i < list.Rows.size(); ++i) text += list.Captions(i)[0] + ";";
  return text;
}

}  // namespace

TEST(TaskTreeTest, PreparedDatabaseShowsTheQueueAndTheRootCategory) {
  test::TTaskDbFixture db;
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TTaskTree model(tree, list);
  model.Build();
  // A second Build adds nothing, so each node still shows once.
  model.Build();  // built once
  EXPECT_EQ(tree.Outline(), "Converting\nConverted\n");
  ASSERT_NE(model.RootCategory(), nullptr);
  EXPECT_EQ(model.RootCategory()->CategoryId, 1);
  EXPECT_EQ(model.RootCategory()->GetImageIndex(), 1);
  EXPECT_EQ(model.ConvertingNode()->GetImageIndex(), 0);
  EXPECT_EQ(model.RootCategory()->GetPopupMenu(), tasks::TNodeMenu::Category);

  test::TMemoryTree picker;
  // With WithQueue false only history is built, and there is no converting node.
  TTaskTree pickerModel(picker, list, {.WithQueue = false});
  pickerModel.Build();
  EXPECT_EQ(picker.Outline(), "Converted\n");
  EXPECT_EQ(pickerModel.ConvertingNode(), nullptr);
}

TEST(TaskTreeTest, CategoriesNestDepthFirstAndOrphansNeverShow) {
  test::TTaskDbFixture db;
  addCategory(db, 2, "Films", 1);
  addCategory(db, 3, "Music", -1);
  addCategory(db, 4, "Short", 2);
  // Parent 99 does not exist, so Orphan and its child OrphanChild never reach the tree and
  // FindCategory finds neither.
  addCategory(db, 5, "Orphan", 99);
  addCategory(db, 6, "OrphanChild", 5);
  addCategory(db, 7, "Old", 2);
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TTaskTree model(tree, list);
  model.Build();
  // Each level indents two spaces. Short and Old keep ID order under Films, and Music, with parent
  // -1, stands at the top level beside Converting and Converted.
  EXPECT_EQ(tree.Outline(), "Converting\nConverted\n  Films\n    Short\n    Old\nMusic\n");
  EXPECT_EQ(model.FindCategory(5), nullptr);
  ASSERT_NE(model.FindCategory(4), nullptr);
  EXPECT_EQ(model.FindCategory(4)->Parent(), model.FindCategory(2));
  EXPECT_EQ(model.FindCategory(4)->Folder, "/Short");
}

TEST(TaskTreeTest, QueueIsReadOnceAndAHistoryOnEverySelection) {
  test::TTaskDbFixture db;
  addCategory(db, 2, "Films", 1);
  addFinished(db, 2, "/m/old.mkv", "2023-12-31 23:59:59");
  addFinished(db, 2, "/m/new.mkv", "2024-02-01 08:00:00");
  addFinished(db, 1, "/m/elsewhere.mkv", "2024-03-01 08:00:00");
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TTaskTree model(tree, list);
  model.Build();

  tasks::TConvertedNode* films = model.FindCategory(2);
  model.Select(films);
  EXPECT_EQ(tree.Selected, films);
  EXPECT_EQ(list.Headers(), (std::vector<std::string>{"Source", "Source Size", "Target", "Target Size", "Target Profile",
                                                       "Duration", "Date", "Result"}));
  // History lists newest first by ConvertedDate. elsewhere.mkv belongs to root 1 and is left out
  // of Films.
  EXPECT_EQ(sources(list), "new.mkv;old.mkv;");  // newest first
  const auto& task = *films->Tasks()[0];
  EXPECT_EQ(task.Status, tasks::TAVTaskStatus::stFinished);
  EXPECT_TRUE(task.IsConverted());
  EXPECT_EQ(task.CategoryId(), 2);
  EXPECT_EQ(task.Date, tasks::ParseStoredDate("2024-02-01 08:00:00"));

  // A row added after Films was first selected shows at its next selection. The queue row added
  // after the queue's first selection never shows.
  addFinished(db, 2, "/m/newest.mkv", "2024-02-02 08:00:00");
  model.Select(model.ConvertingNode());
  EXPECT_TRUE(list.Rows.empty());
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '')");
  model.Select(films);
  EXPECT_EQ(sources(list), "newest.mkv;new.mkv;old.mkv;");
  model.Select(model.ConvertingNode());
  EXPECT_TRUE(list.Rows.empty());  // the queue was read at its first selection, before the row came
}

TEST(TaskTreeTest, NewCategoryIsStoredWithoutItsFolderWhichPropertiesCreate) {
  test::TTaskDbFixture db;
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TTaskTree model(tree, list);
  model.Build();
  const std::string folder = db.Root() + "/out/Films";
  // NewCategory stores the row with the given path and adds the node under root, without creating
  // the folder.
  tasks::TConvertedNode& films = model.NewCategory(model.RootCategory(), "Films", folder);
  EXPECT_EQ(db.Query("select ID, Category, Path, Parent from Categories where ID=" + std::to_string(films.CategoryId)),
            std::to_string(films.CategoryId) + "|Films|" + folder + "|1\n");
  EXPECT_GT(films.CategoryId, 1);
  EXPECT_EQ(tree.Outline(), "Converting\nConverted\n  Films\n");
  EXPECT_FALSE(std::filesystem::exists(folder));

  const std::string moved = db.Root() + "/elsewhere/deep/Movies";
  // SetCategoryProperties creates the folder with its missing parents, stores the new name and
  // path, and updates the tree node once.
  model.SetCategoryProperties(films, "Movies", moved);
  EXPECT_TRUE(std::filesystem::is_directory(moved));
  EXPECT_EQ(db.Query("select Category, Path from Categories where ID=" + std::to_string(films.CategoryId)),
            "Movies|" + moved + "\n");
  EXPECT_EQ(tree.Outline(), "Converting\nConverted\n  Movies\n");
  EXPECT_EQ(tree.Updates, 1);
}

TEST(TaskTreeTest, DeletingACategoryRemovesItsChildrenAndTheirRowsButNoQueueRow) {
  test::TTaskDbFixture db;
  test::TRecordingPrompts prompts;
  addCategory(db, 2, "Films", 1);
  addCategory(db, 3, "Short", 2);
  addCategory(db, 4, "Shorter", 3);
  addCategory(db, 5, "Music", 1);
  addFinished(db, 2, "/m/a.mkv", "2024-01-01 10:00:00");
  addFinished(db, 3, "/m/b.mkv", "2024-01-01 10:00:00");
  addFinished(db, 4, "/m/c.mkv", "2024-01-01 10:00:00");
  addFinished(db, 5, "/m/d.mkv", "2024-01-01 10:00:00");
  addFinished(db, 1, "/m/e.mkv", "2024-01-01 10:00:00");
  db.Query("insert into Conversions(Converting, ConvertSettings) values(1, '')");
  test::TMemoryTree tree;
  test::TMemoryTaskList list;
  TTaskTree model(tree, list);
  model.Build();

  // Neither the root nor null can be deleted; DeleteCategory on the root returns false without
  // asking.
  EXPECT_FALSE(TTaskTree::CanDeleteCategory(model.RootCategory()));
  EXPECT_FALSE(TTaskTree::CanDeleteCategory(nullptr));
  EXPECT_FALSE(model.DeleteCategory(*model.RootCategory()));
  EXPECT_TRUE(prompts.Questions.empty());

  prompts.Answer = false;
  // A No answer leaves all five category rows in place.
  EXPECT_FALSE(model.DeleteCategory(*model.FindCategory(3)));
  EXPECT_EQ(db.Query("select count(*) from Categories"), "5\n");

  prompts.Answer = true;
  // Shorter (ID 4) lies below the category to be deleted, so deleting it must move the selection.
  model.Select(model.FindCategory(4));
  ASSERT_EQ(list.Rows.size(), 1u);
  EXPECT_TRUE(model.DeleteCategory(*model.FindCategory(3)));
  EXPECT_EQ(prompts.Questions.back(), "Do you want to delete the selected category?");
  EXPECT_EQ(db.Query("select ID from Categories order by ID"), "1\n2\n5\n");
  // Rows of categories 3 and 4 go with them. The rows of 2, 5 and root stay, and so does the queue
  // row with its NULL CategoryId.
  EXPECT_EQ(db.Query("select Converting, CategoryId from Conversions order by ID"), "0|2\n0|5\n0|1\n1|NULL\n");
  EXPECT_EQ(tree.Outline(), "Converting\nConverted\n  Films\n  Music\n");
  // The parent is selected and lists its own history.
  EXPECT_EQ(tree.Selected, model.FindCategory(2));
  EXPECT_EQ(sources(list), "a.mkv;");
  EXPECT_EQ(model.FindCategory(3), nullptr);
}
