/*
 * Wraps the SQLite C API in owning classes that raise EDatabaseError on failure. TSqliteDatabase
 * opens an existing file read-write, sets a busy timeout and reads the schema to prove the file is
 * a database. Its Prepare hands out TSqliteStatement objects that own a prepared statement, bind
 * parameters and read columns of the current row. TSqliteTransaction begins an immediate
 * transaction and rolls it back in its destructor unless Commit has run.
 */
#include "tasks/SqliteDatabase.h"

#include <sqlite3.h>

#include "base/Format.h"

namespace vc::tasks {

namespace {
constexpr int busyTimeoutMs = 5000;
}  // namespace

// A failed prepare throws from the constructor, so the caller never gets a statement object for
// it.
TSqliteStatement::TSqliteStatement(sqlite3* db, const std::string& sql) : FDb(db) {
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &FStmt, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(FStmt); }

// The message is read from the connection, so it describes the last failing call on it.
void TSqliteStatement::fail(int code) const {
  throw EDatabaseError(base::Format("%s (SQLite error %d)", sqlite3_errmsg(FDb), code), code);
}

void TSqliteStatement::BindText(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so value may go away after the call; the explicit
  // size keeps embedded zero bytes.
  const int rc = sqlite3_bind_text(FStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fail(rc);
}

void TSqliteStatement::BindInt(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(FStmt, index, value);
  if (rc != SQLITE_OK) fail(rc);
}

// A row gives true, the end gives false, and any other code throws.
bool TSqliteStatement::Step() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(rc);
}

void TSqliteStatement::Execute() {
  // Steps to the end and discards any rows, so a statement that returns rows can be executed too.
  while (Step()) {
  }
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }

std::string TSqliteStatement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(FStmt, column);
  return name ? name : "";
}

int TSqliteStatement::ColumnIndex(const std::string& name) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (base::SameText(ColumnName(i), name)) return i;
  return -1;
}

bool TSqliteStatement::IsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

std::string TSqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(FStmt, column);
  // The byte count keeps embedded zero bytes; a NULL column gives an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(FStmt, column)))
              : std::string();
}

int64_t TSqliteStatement::Int(int column) const { return sqlite3_column_int64(FStmt, column); }

TSqliteDatabase::TSqliteDatabase(const std::string& file) {
  // Without SQLITE_OPEN_CREATE a missing file fails rather than creating an empty database.
  const int rc = sqlite3_open_v2(file.c_str(), &FDb, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 may hand back a handle even on failure, so it is closed before throwing.
    sqlite3_close(FDb);
    FDb = nullptr;
    throw EDatabaseError("Can not open Database " + file, rc);
  }
  // 5000 ms: long enough to wait out the other program's short transactions, short enough that a
  // database held for good is reported rather than waited on.
  sqlite3_busy_timeout(FDb, busyTimeoutMs);
  // Opening is lazy in SQLite: read the schema now so a file that is no database fails here.
  const int check = sqlite3_exec(FDb, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
  if (check != SQLITE_OK) {
    sqlite3_close(FDb);
    FDb = nullptr;
    throw EDatabaseError("Can not open Database " + file, check);
  }
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close(FDb); }

std::unique_ptr<TSqliteStatement> TSqliteDatabase::Prepare(const std::string& sql) {
  return std::make_unique<TSqliteStatement>(FDb, sql);
}

void TSqliteDatabase::Execute(const std::string& sql) { Prepare(sql)->Execute(); }

void TSqliteDatabase::ExecuteScript(const std::string& sql) {
  char* message = nullptr;
  // sqlite3_exec runs every statement of the text in turn; the message SQLite allocates is copied,
  // then freed.
  const int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  const std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw EDatabaseError(base::Format("%s (SQLite error %d)", text.c_str(), rc), rc);
}

// Each single quote is doubled inside single quotes: it's becomes 'it''s'.
std::string TSqliteDatabase::Quoted(const std::string& value) {
  std::string quoted = "'";
  for (const char c : value) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

int64_t TSqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }

// Immediate: the write lock is taken at the start, so a busy database fails before any change.
TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db) : FDb(db) { FDb.Execute("begin immediate"); }

TSqliteTransaction::~TSqliteTransaction() {
  // A transaction not committed, including one left by an exception, is rolled back; the
  // rollback's result is not checked.
  if (!FDone) sqlite3_exec(FDb.Handle(), "rollback", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::Commit() {
  // FDone is set only after commit succeeds, so after a failed commit the destructor still rolls
  // back.
  FDb.Execute("commit");
  FDone = true;
}

}  // namespace vc::tasks
