#include "support/TaskDatabaseFile.h"

#include <filesystem>
#include <stdexcept>

#include "support/TestSupport.h"

namespace vc::test {

void CreateTaskDatabaseFile(const std::string& file) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  if (RunCommand("sqlite3 " + ShellQuoted(file) + " < " + ShellQuoted(VELOCAST_SOURCE_DIR "/data/av.sql")) != 0)
    throw std::runtime_error("sqlite3 could not make " + file);
}

std::string QueryDatabase(const std::string& file, const std::string& sql) {
  std::string out;
  // A program under test may be writing the file: wait for its lock (5 s at most) rather than fail.
  if (RunCommand("sqlite3 -cmd '.timeout 5000' -nullvalue NULL " + ShellQuoted(file) + " " + ShellQuoted(sql), &out) != 0)
    throw std::runtime_error("sqlite3 failed on " + file + ": " + sql);
  return out;
}

}  // namespace vc::test
