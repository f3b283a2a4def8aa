/*
 * Runs the title scan in a child process and turns every way it can go wrong into one thrown "Can
 * not open DVD". RunDvdScan makes a close-on-exec pipe and spawns the helper with standard input
 * from /dev/null and standard output on the pipe's write end. It then reads the output and reaps
 * the child, both under one deadline, and parses the title lines. TFd, TSpawnActions and TChild
 * release the descriptors, the spawn actions and the child on every throw. A mutex-guarded
 * process-wide override, set by TScopedDvdScanProgram, can replace the helper's default path.
 */
#include "media/DvdScanProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "base/Errors.h"
#include "base/Format.h"
#include "media/DvdTitleLines.h"

extern char** environ;

namespace vc::media {

namespace {

using TClock = std::chrono::steady_clock;

// Far above what the largest honest list takes (a few MB); a helper that writes on is lying.
constexpr size_t kMaxOutput = size_t{64} << 20;
// How often a helper that closed its output is looked at until it ends, in milliseconds.
constexpr int kReapPollMs = 5;

// An empty Program means no override is in force.
struct TOverride {
  std::mutex Mutex;
  std::string Program;
};

// A function-local static is built on first use, and that construction is thread-safe.
TOverride& programOverride() {
  static TOverride value;
  return value;
}

// Owns one descriptor, with -1 meaning none; reset closes it at most once, so an early reset and
// the destructor never close the same number twice.
class TFd final {
 public:
  explicit TFd(int fd = -1) : F(fd) {}
  ~TFd() { reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return F; }
  void reset() {
    if (F >= 0) ::close(F);
    F = -1;
  }

 private:
  int F;
};

class TSpawnActions final {
 public:
  TSpawnActions() { posix_spawn_file_actions_init(&F); }
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&F); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &F; }

 private:
  posix_spawn_file_actions_t F;
};

// A started helper; one still running when this goes is killed and reaped, so no path out of a
// scan leaves a process behind.
class TChild final {
 public:
  explicit TChild(pid_t pid) : FPid(pid) {}
  ~TChild() {
    if (FRunning) kill();
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // The wait status once the helper has ended; nothing while it runs.
  std::optional<int> poll() {
    // waitpid with WNOHANG returns 0 while the child runs and is retried on EINTR. Any other
    // result ends the wait: the child's status, or 0 when waitpid failed.
    int status = 0;
    pid_t done;
    do done = ::waitpid(FPid, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0) return std::nullopt;
    FRunning = false;
    return done == FPid ? status : 0;
  }
  // SIGKILL, then a blocking waitpid, so the killed child is reaped rather than left as a zombie.
  void kill() {
    ::kill(FPid, SIGKILL);
    while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    FRunning = false;
  }

 private:
  pid_t FPid;
  bool FRunning = true;
};

// Clamps the remaining time to 0..INT32_MAX so it fits poll's int timeout; a deadline already past
// gives 0.
int msLeft(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT32_MAX));
}

// The detail goes to standard error; the exception carries only the generic message.
[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "dvd: %s: %s\n", path.c_str(), reason.c_str());
  throw base::EVelocastError("Can not open DVD");
}

// Folder of the /proc/self/exe link; empty when it cannot be read, which makes DvdScanProgram
// return "/velocast-dvdscan".
std::string programFolder() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

}  // namespace

std::string DvdScanProgram() {
  {
    TOverride& o = programOverride();
    std::lock_guard lock(o.Mutex);
    if (!o.Program.empty()) return o.Program;
  }
  return programFolder() + "/" + kDvdScanProgramName;
}

std::vector<TDvdTitle> RunDvdScan(const std::string& program, const std::string& path,
                                  std::chrono::milliseconds timeout) {
  // One deadline covers both reading the output and waiting for the exit.
  const TClock::time_point deadline = TClock::now() + timeout;
  int ends[2];
  // With O_CLOEXEC the helper inherits neither end; it gets the write end only as the dup2 copy on
  // its standard output.
  if (::pipe2(ends, O_CLOEXEC) != 0) fail(path, base::Format("no pipe for the title scan: %s", std::strerror(errno)));
  TFd readEnd(ends[0]);
  TFd writeEnd(ends[1]);

  TSpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself rather than setting errno.
  const int spawned = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv, environ);
  if (spawned != 0) fail(path, base::Format("can not start %s: %s", program.c_str(), std::strerror(spawned)));
  TChild child(pid);
  // While this process holds a write end, read would never see end of file.
  writeEnd.reset();  // the helper holds the only write end: its exit ends the output

  // The child is killed and reaped by its holder when fail() throws.
  const auto failTimedOut = [&] {
    fail(path, base::Format("the title scan took longer than %lld ms and was stopped",
                            static_cast<long long>(timeout.count())));
  };
  std::string output;
  char buffer[65536];
  while (true) {
    pollfd ready = {readEnd.get(), POLLIN, 0};
    const int left = msLeft(deadline);
    // With no time left, poll is skipped and 0 counts as a timeout.
    const int polled = left > 0 ? ::poll(&ready, 1, left) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) {
      fail(path, base::Format("the title scan's output can not be read: %s", std::strerror(errno)));
    }
    if (polled == 0) {
      failTimedOut();
    }
    const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // 0 is end of file once every holder of the write end has closed it. A read error ends the
    // loop too, and the exit status then decides.
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
    // The size is checked after appending, so output may pass the cap by up to one buffer before
    // the scan fails.
    if (output.size() > kMaxOutput) {
      fail(path, "the title scan wrote more than a title list can hold");
    }
  }

  std::optional<int> status;
  // The helper may still be running after closing its output, so it is polled every kReapPollMs
  // until it ends or the deadline passes.
  while (!(status = child.poll())) {
    if (msLeft(deadline) == 0) {
      failTimedOut();
    }
    ::usleep(kReapPollMs * 1000);
  }
  if (WIFSIGNALED(*status))
    fail(path, base::Format("the title scan crashed (signal %d, %s)", WTERMSIG(*status), strsignal(WTERMSIG(*status))));
  // A status that is neither an exit nor a signal gives -1, which fails below.
  const int code = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  // 1: the library could not open the DVD; the helper has said why on standard error.
  if (code == 1) throw base::EVelocastError("Can not open DVD");
  if (code != 0) fail(path, base::Format("the title scan %s failed with exit status %d", program.c_str(), code));
  // Output that does not parse as title lines fails the scan.
  std::optional<std::vector<TDvdTitle>> titles = ParseDvdTitleLines(output);
  if (!titles) fail(path, "the title scan gave no readable title list");
  for (TDvdTitle& title : *titles) title.Path = path;
  return std::move(*titles);
}

// Keeps the replaced path so the destructor restores it; nested scopes restore in reverse order.
TScopedDvdScanProgram::TScopedDvdScanProgram(std::string program) {
  TOverride& o = programOverride();
  std::lock_guard lock(o.Mutex);
  FPrevious = std::exchange(o.Program, std::move(program));
}

TScopedDvdScanProgram::~TScopedDvdScanProgram() {
  TOverride& o = programOverride();
  std::lock_guard lock(o.Mutex);
  o.Program = std::move(FPrevious);
}

}  // namespace vc::media
