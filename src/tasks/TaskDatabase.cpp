#include "tasks/TaskDatabase.h"

#include <sqlite3.h>

#include <filesystem>

#include "base/AppPaths.h"
#include "base/Errors.h"

namespace vc::tasks {

namespace {

base::TService<TTaskDatabase> databaseService;

// Checked before SQLite sees the path: opening a missing file would create it.
const std::string& existingFile(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw EDatabaseError("Database " + file + " does not exist", SQLITE_CANTOPEN);
  return file;
}

}  // namespace

TTaskDatabase::TTaskDatabase() : TTaskDatabase(DefaultFile()) {}

TTaskDatabase::TTaskDatabase(const std::string& file) : FFile(file), FConnection(existingFile(file)) {
  try {
    EnsureOutcomeColumn();
  } catch (const EDatabaseError&) {
    // Reading needs no column: rows without it ran to their end.
  }
  // One at a time: the statements of the tasks and the tree run on whichever is installed.
  VC_ASSERT(!TaskDatabaseService().Installed());
  FInstalled = std::make_unique<base::TScopedService<TTaskDatabase>>(TaskDatabaseService(), *this);
}

TTaskDatabase::~TTaskDatabase() = default;

void TTaskDatabase::EnsureOutcomeColumn() {
  if (FHasOutcome) return;
  auto hasColumn = [this] { return FConnection.Prepare("select * from Conversions limit 0")->ColumnIndex("Outcome") >= 0; };
  if (!hasColumn()) {
    // Another program may add it at the same moment: look again under the write lock.
    TSqliteTransaction transaction(FConnection);
    if (!hasColumn()) FConnection.Execute("alter table Conversions add column Outcome integer");
    transaction.Commit();
  }
  FHasOutcome = true;
}

std::string TTaskDatabase::DefaultFile() {
  std::string folder = base::AppDataFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "av.cfg";
}

std::string TTaskDatabase::CreateHint() {
  return "Run scripts/create-database.sh (or cmake --install) to create it from data/av.sql.";
}

base::TService<TTaskDatabase>& TaskDatabaseService() { return databaseService; }

}  // namespace vc::tasks
