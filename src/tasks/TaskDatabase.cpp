#include "tasks/TaskDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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
  writeUnfiledRows();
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

std::string TTaskDatabase::unfiledFile(int64_t rowId) const { return FFile + ".unfiled-" + std::to_string(rowId); }

void TTaskDatabase::KeepUnfiledRow(int64_t rowId, const std::string& script) {
  // Written whole under another name first: a half-written script must never run.
  const std::string file = unfiledFile(rowId);
  const std::string partial = file + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(partial, ec);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
}

void TTaskDatabase::ForgetUnfiledRow(int64_t rowId) {
  std::error_code ec;
  std::filesystem::remove(unfiledFile(rowId), ec);
}

void TTaskDatabase::writeUnfiledRows() {
  namespace fs = std::filesystem;
  const fs::path database(FFile);
  const std::string prefix = database.filename().string() + ".unfiled-";
  std::error_code ec;
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(database.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
      scripts.push_back(entry.path());
  }
  for (const fs::path& script : scripts) {
    std::ifstream in(script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      TSqliteTransaction transaction(FConnection);
      // Another program may have run it while this one waited for the lock.
      if (!fs::exists(script, ec)) continue;
      FConnection.ExecuteScript(text);
      transaction.Commit();
      fs::remove(script, ec);
    } catch (const EDatabaseError&) {
      // Still locked or read-only: the next program to open the database tries again.
    }
  }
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
