#pragma once
// A test of velocast-cli in a home of its own: configuration, output folder and a prepared task
// database in a temporary folder. The database is made by the install step's script, as a user's
// is, so the root category files into this home's Conversion folder.
#include <gtest/gtest.h>

#include <string>

#include "support/TaskDatabaseFile.h"
#include "support/TestSupport.h"

namespace vc::test {

class TCliTestHome : public ::testing::Test {
 protected:
  void SetUp() override {
    env = "XDG_CONFIG_HOME='" + root.Path() + "' HOME='" + root.Path() + "' ";
    ASSERT_EQ(RunCommand(env + "sh '" VELOCAST_SOURCE_DIR "/scripts/create-database.sh' >/dev/null"), 0);
  }
  // Runs velocast-cli with args; its output and errors go to out.
  int cli(const std::string& args, std::string* out = nullptr) {
    return RunCommand(env + "'" VELOCAST_CLI_PATH "' " + args + " 2>&1", out);
  }
  // QueryDatabase on the task database of this home.
  std::string sql(const std::string& query) { return QueryDatabase(root.Path() + "/Tamberlin/Velocast/av.cfg", query); }
  TTempDir root;
  std::string env;
};

}  // namespace vc::test
