#include "app/cli/TerminalSession.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "base/Format.h"
#include "engine/AVConverter.h"

namespace vc::cli {

namespace {

std::atomic<bool> interrupted{false};
// CLOCK_MONOTONIC time of the last Ctrl+C or SIGTERM in ms; 0 before the first.
std::atomic<int64_t> lastInterruptMs{0};
// A second Ctrl+C or SIGTERM within this many ms means the user will not wait for the stop.
constexpr int64_t kInsistWindowMs = 5000;

int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe, unlike std::chrono's clocks
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only async-signal-safe calls here. A hang-up asks for the same orderly stop as Ctrl+C (the file
// is closed valid and the row filed), but is never taken as the user insisting.
void onInterrupt(int signalNumber) {
  if (signalNumber != SIGHUP) {
    const int64_t now = monotonicMs();
    const int64_t last = lastInterruptMs.exchange(now);
    if (last != 0 && now - last < kInsistWindowMs) {
      signal(signalNumber, SIG_DFL);
      raise(signalNumber);
    }
  }
  interrupted.store(true);
}

}  // namespace

TProgressDisplay::TProgressDisplay() : FTerminal(isatty(STDOUT_FILENO)), FBegin(std::chrono::steady_clock::now()) {}

void TProgressDisplay::Show(const engine::TAVConverter& converter) {
  const int percent = converter.Progress();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - FBegin).count();
  const double speed = wall > 0 ? converter.ConvertedDuration() / wall : 0;
  // The wall clock of this display is finer than the converter's half-second report.
  const std::string left =
      percent > 0 ? base::TimeText(static_cast<int64_t>(wall * (100 - percent) / percent + 0.5)) : "?";
  if (FTerminal) {
    std::printf("\r%3d%%  speed %.2fx  time left %s   ", percent, speed, left.c_str());
    std::fflush(stdout);
    FDirty = true;
  } else if (percent != FLastPercent) {
    std::printf("progress %d%% speed %.2fx time left %s\n", percent, speed, left.c_str());
    std::fflush(stdout);
  }
  FLastPercent = percent;
}

void TProgressDisplay::End() {
  if (FDirty) std::printf("\n");
  FDirty = false;
}

TTerminalSession::TTerminalSession() {
  interrupted.store(false);
  lastInterruptMs.store(0);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

TTerminalSession::~TTerminalSession() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, SIG_DFL);
}

void TTerminalSession::RunUntil(const std::function<bool()>& done, const std::function<void()>& stop) {
  bool stopAsked = false;
  while (!done()) {
    FDispatcher.waitForMessages(std::chrono::milliseconds(50));
    if (interrupted.load() && !stopAsked) {
      stop();
      stopAsked = true;
    }
  }
}

}  // namespace vc::cli
