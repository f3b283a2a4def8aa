/*
 * Implements the shared test helpers. TTempDir creates a unique folder with mkdtemp and removes it
 * recursively when destroyed. TIsolatedConfig owns a TTempDir, points XDG_CONFIG_HOME at it, and
 * on destruction restores the earlier value or unsets the variable. RunCommand runs a command
 * through popen's shell and captures stdout. ShellQuoted builds single-quoted words for those
 * commands.
 */
#include "support/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vc::test {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velocast-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the buffer must be writable, and its final
  // text is the path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(FPath, ec);
}

TIsolatedConfig::TIsolatedConfig() {
  // The constructor records whether the variable was set at all, because an unset variable is
  // restored by unsetenv and a set one by setenv. FDir is already built here, so its folder
  // exists.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    FHadOld = true;
    FOld = old;
  }
  setenv("XDG_CONFIG_HOME", FDir.Path().c_str(), 1);
}

TIsolatedConfig::~TIsolatedConfig() {
  if (FHadOld)
    setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

std::string ReadFile(const std::string& path) {
  // A missing file reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output) *output = text;
  // Both a popen failure and a child killed by a signal return -1. output receives stdout only.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each ' becomes '\'' (close the quote, add an escaped quote, reopen), so it's becomes
  // 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vc::test
