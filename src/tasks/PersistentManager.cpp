/*
 * Maps tasks and categories to rows of the Conversions and Categories tables on the task
 * database's one connection. A queue row is inserted with Converting=1, and FinishDbTask turns it
 * into a history row (Converting=0) with date, category, log and outcome. If the queue row was
 * never written, FinishDbTask inserts a finished row instead. FinishedRowScript gives that same
 * update as script text to run later. Reading goes through taskFromRow, which turns unreadable
 * settings into a damaged task, so one bad row never stops the queue and history loaders.
 */
#include "tasks/PersistentManager.h"

#include <algorithm>

#include "base/Errors.h"
#include "tasks/ConvertedNode.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"
#include "tasks/TaskCaptions.h"
#include "tasks/TaskDatabase.h"

namespace vc::tasks {

namespace {

// Every statement goes to the one open connection of the task database.
TSqliteDatabase& db() { return TaskDatabase().Connection(); }

std::string id(int64_t value) { return std::to_string(value); }

// One task from a row of select * from Conversions. Settings that do not read give a damaged
// task with empty settings: a half-read target must never be run or deleted as if it were whole.
std::unique_ptr<TConvertingTask> taskFromRow(const TSqliteStatement& row, ITaskListView* list) {
  // The row's ID is read before the settings, so even a damaged task keeps its row and can be
  // deleted or filed by ID.
  const int64_t rowId = row.Int(row.ColumnIndex("ID"));
  auto settings = std::make_unique<TConversionSettings>();
  std::string damage;
  const int settingsColumn = row.ColumnIndex("ConvertSettings");
  // A NULL or missing settings column leaves default settings without marking the task damaged;
  // only a parse that throws does.
  if (settingsColumn >= 0 && !row.IsNull(settingsColumn)) {
    try {
      settings->FromXml(row.Text(settingsColumn));
    } catch (const std::exception& e) {
      damage = e.what();
      // Settings are replaced with fresh defaults so nothing half-read from the XML survives.
      settings = std::make_unique<TConversionSettings>();
    }
  }
  auto task = std::make_unique<TConvertingTask>(std::move(settings), list);
  task->ID = rowId;
  const int logColumn = row.ColumnIndex("Log");
  base::TStrings log;
  // The stored log is restored first and the damage line added after it, so the damage reason
  // becomes the log's last line, the line GetStatusHint shows for a failure.
  if (logColumn >= 0 && !row.IsNull(logColumn)) log.SetText(row.Text(logColumn));
  if (!damage.empty()) {
    task->DamageReason = damage;
    log.Add(DamagedTaskLogLine(rowId, damage));
  }
  task->SetLog(log);
  // Marks the task as read back, which makes run reopen a DVD title before the task's first run.
  task->LoadedFromDatabase = true;
  return task;
}

}  // namespace

bool TPersistentManager::CategoryExists(int32_t categoryId) {
  auto select = db().Prepare("select ID from Categories where ID=" + id(categoryId));
  // True when the select yields at least one row.
  return select->Step();
}

void TPersistentManager::NewDbTask(TAVTask& task) {
  // Only Converting and ConvertSettings are set here; the settings go in as a bound parameter.
  auto insert = db().Prepare("insert into Conversions(Converting, ConvertSettings) values(1, ?)");
  insert->BindText(1, GetConvertSettings(task));
  insert->Execute();
  // The shared connection's last insert gives the new row's ID, provided no other insert runs in
  // between.
  task.ID = db().LastInsertRowId();
}

void TPersistentManager::FinishDbTask(TAVTask& task) {
  // Without the column a stopped or failed run would read back as finished: the row is not
  // written at all then, and the error says why.
  TaskDatabase().EnsureOutcomeColumn();
  std::unique_ptr<TSqliteStatement> update;
  // ID 0 means the queue row was never inserted; a non-zero ID is updated in place.
  if (task.ID != 0) {
    update = db().Prepare(
        "update conversions set Converting=0, ConvertSettings=?, ConvertedDate=?, CategoryId=?, Log=?, Outcome=? "
        "where ID=" +
        id(task.ID));
  } else {
    // The queue row could not be inserted when the conversion started; keep its history anyway.
    update = db().Prepare(
        "insert into Conversions(Converting, ConvertSettings, ConvertedDate, CategoryId, Log, Outcome) "
        "values(0, ?, ?, ?, ?, ?)");
  }
  // Both statements take the five values in the same order, so one set of binds serves either.
  update->BindText(1, GetConvertSettings(task));
  update->BindText(2, StoredDateText(task.Date));
  update->BindInt(3, task.CategoryId());
  update->BindText(4, task.LogText());
  update->BindInt(5, static_cast<int64_t>(task.Outcome));
  update->Execute();
  // Only the insert path needs the new ID; an updated row keeps its own.
  if (task.ID == 0) task.ID = db().LastInsertRowId();
}

std::string TPersistentManager::FinishedRowScript(const TAVTask& task) {
  // Values are quoted into the text because a script carries no bound parameters. The second
  // statement moves the row to the root when its category no longer exists when the script runs: a
  // task filed under category 7 that has since been deleted gets CategoryId set to RootCategoryId.
  const std::string where = " where ID=" + id(task.ID);
  return "update Conversions set Converting=0, ConvertSettings=" + TSqliteDatabase::Quoted(GetConvertSettings(task)) +
         ", ConvertedDate=" + TSqliteDatabase::Quoted(StoredDateText(task.Date)) +
         ", CategoryId=" + id(task.CategoryId()) + ", Log=" + TSqliteDatabase::Quoted(task.LogText()) +
         ", Outcome=" + id(static_cast<int64_t>(task.Outcome)) + where + ";\n" +
         "update Conversions set CategoryId=" + id(RootCategoryId) + where +
         " and CategoryId not in (select ID from Categories);\n";
}

std::vector<std::unique_ptr<TConvertingTask>> TPersistentManager::LoadConvertingTask(const TConvertingNode& node) {
  auto select = db().Prepare("select * from Conversions where Converting=1");
  std::vector<std::unique_ptr<TConvertingTask>> loaded;
  while (select->Step()) {
    // Conversions admitted in this run before the queue was first shown are held already.
    const int64_t rowId = select->Int(select->ColumnIndex("ID"));
    // Rows the queue already holds are matched by ID and skipped, so a second load never
    // duplicates a task.
    if (std::any_of(node.Tasks().begin(), node.Tasks().end(), [&](const auto& t) { return t->ID == rowId; }))
      continue;
    auto task = taskFromRow(*select, node.ListView);
    // Every loaded queue task starts as stopped (stError), so nothing restarts by itself after
    // loading.
    task->Status = TAVTaskStatus::stError;
    loaded.push_back(std::move(task));
  }
  return loaded;
}

void TPersistentManager::LoadConvertedTask(TConvertedNode& node) {
  // Cleared first, so the node holds only what this load reads.
  node.ClearTasks();
  auto select = db().Prepare("select * from Conversions where Converting=0 and CategoryId=" + id(node.CategoryId) +
                             " order by ConvertedDate desc");
  std::vector<std::unique_ptr<TConvertingTask>> loaded;
  while (select->Step()) {
    auto task = taskFromRow(*select, node.ListView);
    const int dateColumn = select->ColumnIndex("ConvertedDate");
    // A missing or NULL date column gives Date 0.
    task->Date = dateColumn >= 0 && !select->IsNull(dateColumn) ? ParseStoredDate(select->Text(dateColumn)) : 0;
    // The row's category filed it: the settings follow it, whatever they named.
    task->Settings().CategoryId = node.CategoryId;
    const int outcomeColumn = select->ColumnIndex("Outcome");
    // A missing Outcome column counts as NULL and passes 0 as the value.
    task->Outcome = StoredOutcome(outcomeColumn < 0 || select->IsNull(outcomeColumn),
                                  outcomeColumn < 0 ? 0 : select->Int(outcomeColumn));
    // Damaged rows and runs that stopped or failed get stError; only a whole, finished row gets
    // stFinished.
    task->Status = task->IsDamaged() || task->Outcome != TRunOutcome::Finished ? TAVTaskStatus::stError
                                                                                : TAVTaskStatus::stFinished;
    loaded.push_back(std::move(task));
  }
  // Tasks are added only after every row has been read, so a database error partway through leaves
  // the node empty rather than half filled.
  for (auto& task : loaded) node.AddTask(std::move(task));
}

void TPersistentManager::DeleteTask(const TAVTask& task) { db().Execute("delete from conversions where ID=" + id(task.ID)); }

void TPersistentManager::ClearLog(const TAVTask& task) {
  db().Execute("update conversions set Log=NULL where ID=" + id(task.ID));
}

std::string TPersistentManager::GetConvertSettings(const TAVTask& task) { return task.Settings().ToXml(); }

std::vector<std::unique_ptr<TConvertedNode>> TPersistentManager::LoadConvertedNodes(int parentId) {
  auto select = db().Prepare("select * from Categories where Parent=" + id(parentId));
  // Column indexes are looked up once, before stepping through the rows.
  const int idColumn = select->ColumnIndex("ID");
  const int nameColumn = select->ColumnIndex("Category");
  const int pathColumn = select->ColumnIndex("Path");
  std::vector<std::unique_ptr<TConvertedNode>> nodes;
  while (select->Step()) {
    auto node = std::make_unique<TConvertedNode>();
    // Category IDs are kept as 32-bit values.
    node->CategoryId = static_cast<int32_t>(select->Int(idColumn));
    node->Category = select->Text(nameColumn);
    node->Folder = select->Text(pathColumn);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

void TPersistentManager::NewCategory(TConvertedNode& node, int parentId) {
  auto insert = db().Prepare("insert into categories(Category, Path, Parent) values(?, ?, ?)");
  insert->BindText(1, node.Category);
  insert->BindText(2, node.Folder);
  insert->BindInt(3, parentId);
  insert->Execute();
  // The new category's ID comes from the connection's last insert.
  node.CategoryId = static_cast<int32_t>(db().LastInsertRowId());
}

void TPersistentManager::UpdateCategory(const TConvertedNode& node) {
  auto update = db().Prepare("update categories set category=?, path=? where ID=" + id(node.CategoryId));
  update->BindText(1, node.Category);
  update->BindText(2, node.Folder);
  update->Execute();
}

void TPersistentManager::DeleteCategory(const TConvertedNode& node) {
  // The root category must never be deleted.
  VC_ASSERT(!node.IsRoot());
  db().Execute("delete from categories where ID=" + id(node.CategoryId));
  // The conversions filed under the category are deleted with it, not moved elsewhere; the two
  // deletes run as separate statements.
  db().Execute("delete from conversions where CategoryID=" + id(node.CategoryId));
}

}  // namespace vc::tasks
