/*
 * FConfig is declared before FFile, so XDG_CONFIG_HOME already points at a fresh folder when
 * DefaultFile is called. sqlite3 creates the file before TTaskDatabase opens it.
 */
#include "support/tasks/TaskDatabaseFixture.h"

#include "support/TaskDatabaseFile.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {

TTaskDbFixture::TTaskDbFixture() : FFile(tasks::TTaskDatabase::DefaultFile()) {
  CreateTaskDatabaseFile(FFile);
  FDb = std::make_unique<tasks::TTaskDatabase>();
  tasks::Configuration().ShowAlert = true;
  tasks::Configuration().ShutdownWhenDone = false;
}

TTaskDbFixture::~TTaskDbFixture() = default;

std::string TTaskDbFixture::Query(const std::string& sql) const { return QueryDatabase(FFile, sql); }

}  // namespace vc::test
