#pragma once
// A real task database for a test: the prepared av.cfg in an isolated application-data folder,
// opened as the process's task database.
#include <memory>
#include <string>

#include "support/TestSupport.h"
#include "tasks/TaskDatabase.h"

namespace vc::test {

// Made with the sqlite3 program and opened while alive. Resets the configuration's completion
// settings (an alert shown, no shutting down).
class TTaskDbFixture final {
 public:
  TTaskDbFixture();
  ~TTaskDbFixture();
  TTaskDbFixture(const TTaskDbFixture&) = delete;
  TTaskDbFixture& operator=(const TTaskDbFixture&) = delete;
  const std::string& File() const { return FFile; }
  const std::string& Root() const { return FConfig.Root(); }
  // QueryDatabase on this database.
  std::string Query(const std::string& sql) const;

 private:
  TIsolatedConfig FConfig;
  std::string FFile;
  std::unique_ptr<tasks::TTaskDatabase> FDb;
};

}  // namespace vc::test
