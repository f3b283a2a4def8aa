// Signals to a terminal conversion: a hang-up or SIGTERM stops it as Ctrl+C does, and a second
// interrupt soon after the first ends the program without waiting for the stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;

namespace {

std::string clipFixture() {
  return test::FfmpegFixture("app", "cli-queue-clip.avi",
                             "-f lavfi -i testsrc2=d=40:s=160x120:r=25 -f lavfi -i sine=d=40 -c:v mpeg4 -c:a mp3");
}

class CliSignalsTest : public test::TCliTestHome {
 protected:
  // Converts the clip to target, calls interrupt(pid) once the progress passes 10 % and returns
  // the wait status.
  int convertAndInterrupt(const std::string& target, const std::function<void(pid_t)>& interrupt) {
    return cliWatched("convert --profile 'Flash Video' '" + clipFixture() + "' -o '" + target + "' 2>/dev/null",
                      [&](const char* line, pid_t pid) {
                        int percent = 0;
                        if (!interrupted && std::sscanf(line, "progress %d%%", &percent) == 1 && percent >= 10) {
                          interrupt(pid);
                          interrupted = true;
                        }
                      });
  }
  bool interrupted = false;
};

}  // namespace

TEST_F(CliSignalsTest, HangUpAndTerminateStopLikeCtrlC) {
  for (const int signalNumber : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    interrupted = false;
    const std::string target = root.Path() + "/stopped-" + std::to_string(signalNumber) + ".flv";
    const int status = convertAndInterrupt(target, [&](pid_t pid) { kill(pid, signalNumber); });
    ASSERT_TRUE(interrupted);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const double duration = test::ProbeDuration(target);
    EXPECT_GT(duration, 1.0);
    EXPECT_LT(duration, 38.0);
    EXPECT_TRUE(test::DecodesCleanly(target));
  }
  EXPECT_EQ(sql("select count(*) from Conversions where Converting = 1"), "0\n");
}

TEST_F(CliSignalsTest, ASecondInterruptEndsTheProgramAtOnce) {
  // Two different signals, because a second signal of the same kind may merge with the first
  // while that one is still pending.
  const int status = convertAndInterrupt(root.Path() + "/insisted.flv", [](pid_t pid) {
    kill(pid, SIGINT);
    kill(pid, SIGTERM);
  });
  ASSERT_TRUE(interrupted);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
}
