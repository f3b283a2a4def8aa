#pragma once
// A test of velocast-cli in a home of its own: configuration, output folder and a prepared task
// database in a temporary folder. The database is made by the install step's script, as a user's
// is, so the root category files into this home's Conversion folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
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
  // Starts velocast-cli with args (redirections included) in the background; the caller waits for
  // the returned process id.
  pid_t cliInBackground(const std::string& args) {
    const std::string command = env + "exec '" VELOCAST_CLI_PATH "' " + args;
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      _exit(127);
    }
    return child;
  }
  // Runs velocast-cli with args in the background and hands each line of its standard output to
  // onLine with the program's process id, so a test can signal it at a given point; out gets the
  // whole output. Returns the wait status.
  int cliWatched(const std::string& args, const std::function<void(const char* line, pid_t pid)>& onLine,
                 std::string* out = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const std::string command = env + "exec '" VELOCAST_CLI_PATH "' " + args;
    const pid_t child = fork();
    if (child == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    FILE* lines = fdopen(fds[0], "r");
    char line[512];
    while (fgets(line, sizeof line, lines)) {
      if (out) *out += line;
      onLine(line, child);
    }
    fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  // QueryDatabase on the task database of this home.
  std::string sql(const std::string& query) { return QueryDatabase(root.Path() + "/Tamberlin/Velocast/av.cfg", query); }
  TTempDir root;
  std::string env;
};

}  // namespace vc::test
