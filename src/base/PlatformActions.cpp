#include "base/PlatformActions.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace vc::base {

namespace {

// argv as posix_spawnp wants it; the strings stay owned by the caller's vector.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Starts argv[0] from PATH without waiting for it (a double fork leaves no zombie behind).
bool spawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args = argvOf(argv);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    pid_t grandchild = 0;
    const int rc = posix_spawnp(&grandchild, args[0], nullptr, nullptr, args.data(), environ);
    _exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs first from PATH and, when it cannot be started or ends with a non-zero exit status, runs
// fallback. A D-Bus call can take the bus's whole timeout (tens of seconds), so the caller does
// not wait: a detached grandchild waits for the call's result and starts the fallback itself.
// Everything the child needs is built before the fork.
void runWithFallback(const std::vector<std::string>& first, const std::vector<std::string>& fallback) {
  std::vector<char*> firstArgs = argvOf(first);
  std::vector<char*> fallbackArgs = argvOf(fallback);
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    pid_t pid = 0;
    int status = 0;
    const bool done = posix_spawnp(&pid, firstArgs[0], nullptr, nullptr, firstArgs.data(), environ) == 0 &&
                      waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!done && fallbackArgs[0]) {
      if (posix_spawnp(&pid, fallbackArgs[0], nullptr, nullptr, fallbackArgs.data(), environ) == 0)
        waitpid(pid, &status, 0);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// Every byte outside the unreserved set and "/" is percent-encoded, so a quote or a space in a
// name can neither end the D-Bus argument's string literal nor be read as a URI delimiter.
std::string fileUri(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : std::filesystem::absolute(path).lexically_normal().string()) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

std::vector<std::string> fileManagerCall(const std::string& method, const std::string& path) {
  return {"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
          "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1." + method,
          "['" + fileUri(path) + "']", ""};
}

}  // namespace

void TLinuxPlatformActions::ShowFolder(const std::string& folder) {
  runWithFallback(fileManagerCall("ShowFolders", folder), {"xdg-open", folder});
}

void TLinuxPlatformActions::ShowFile(const std::string& file) {
  std::string folder = std::filesystem::path(file).parent_path().string();
  if (folder.empty()) folder = ".";
  runWithFallback(fileManagerCall("ShowItems", file), {"xdg-open", folder});
}

void TLinuxPlatformActions::OpenFile(const std::string& file) { spawnDetached({"xdg-open", file}); }

bool TLinuxPlatformActions::RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawnDetached(argv);
}

void TLinuxPlatformActions::PlayFile(const std::string& file) {
  if (!RunProgram("Vistrel", {file})) OpenFile(file);
}

void TLinuxPlatformActions::ShutDown() {
  runWithFallback({"gdbus", "call", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                   "/org/freedesktop/login1", "--method", "org.freedesktop.login1.Manager.PowerOff", "false"},
                  {"systemctl", "poweroff"});
}

int NiceForPriorityLevel(int level) {
  static constexpr int nice[] = {19, 10, 0, -5, -10, -20};
  return nice[std::clamp(level, 0, 5)];
}

void TLinuxPlatformActions::SetProcessPriority(int level) {
  // Raising priority needs privileges; without them the call fails and the old value stays.
  setpriority(PRIO_PROCESS, 0, NiceForPriorityLevel(level));
}

namespace {
TLinuxPlatformActions linuxActions;
TService<IPlatformActions> platformActionsService(&linuxActions);
}  // namespace

TService<IPlatformActions>& PlatformActionsService() { return platformActionsService; }

}  // namespace vc::base
