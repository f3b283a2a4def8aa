#pragma once
// The task database "av.cfg" in the application-data folder, opened once per process. The desktop's
// data module and the terminal program create one TTaskDatabase; TPersistentManager runs its
// statements on it. The file is never created here: the install step makes it from data/av.sql.
// It must outlive the task tree and every task, whose handlers write to it until they are gone.
#include <memory>
#include <string>

#include "base/Service.h"
#include "tasks/SqliteDatabase.h"

namespace vc::tasks {

class TTaskDatabase final {
 public:
  // Opens DefaultFile(); see the file constructor.
  TTaskDatabase();
  // Opens file and makes it the process's task database while this object lives. Raises
  // EDatabaseError "Database %s does not exist" when there is no file, and "Can not open
  // Database %s" when SQLite cannot open it as a database.
  explicit TTaskDatabase(const std::string& file);
  ~TTaskDatabase();
  TTaskDatabase(const TTaskDatabase&) = delete;
  TTaskDatabase& operator=(const TTaskDatabase&) = delete;

  const std::string& File() const { return FFile; }

  // Adds the Outcome column to a database made before it existed. Done when the file is opened;
  // a file that could not take it then (locked, read-only) is asked again before a run's row is
  // written. Raises the database's error when the column is still missing.
  void EnsureOutcomeColumn();
  TSqliteDatabase& Connection() { return FConnection; }

  // A run's finished row that could not be written is kept beside the database as a script
  // ("av.cfg.unfiled-ID") until it is written: the program that next opens the database runs it,
  // so the row is not taken for a conversion still to run. Failures to keep it are not raised.
  void KeepUnfiledRow(int64_t rowId, const std::string& script);
  // The row is written: its script goes.
  void ForgetUnfiledRow(int64_t rowId);

  // The application-data folder with "av.cfg" appended.
  static std::string DefaultFile();
  // How the missing file is made, for the messages of the programs.
  static std::string CreateHint();

 private:
  std::string unfiledFile(int64_t rowId) const;
  // Runs the kept scripts, each in its own transaction; one that fails stays for the next time.
  void writeUnfiledRows();

  std::string FFile;
  TSqliteDatabase FConnection;
  bool FHasOutcome = false;
  // Last: the database is the process's only once its connection is open, and stops being it
  // before the connection closes.
  std::unique_ptr<base::TScopedService<TTaskDatabase>> FInstalled;
};

// The open task database; no fallback, so asking while none is open is a broken invariant.
base::TService<TTaskDatabase>& TaskDatabaseService();
inline TTaskDatabase& TaskDatabase() { return TaskDatabaseService().Get(); }
// Whether a task database is open in this process.
inline bool TaskDatabaseOpen() { return TaskDatabaseService().Installed(); }

}  // namespace vc::tasks
