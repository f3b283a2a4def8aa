// velocast-cli run: a stored settings record converted on the terminal, its failures, and Ctrl+C.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "EngineTestSupport.h"
#include "base/ObjectXml.h"
#include "support/Probe.h"

extern char** environ;

using namespace vc;
using namespace vc::test;

namespace {

// The settings record in its object XML form, with the option set written by the same writer.
std::string settingsXml(const std::string& source, const std::string& target, const engine::TAVConvertOptions& options) {
  // WriteObjectXml wraps the option set in its own document, so only the text between the first
  // opening and the last closing TAVConvertOptions tag is kept and placed inside ConvertOptions;
  // for example "<data><TAVConvertOptions><A>1</A></TAVConvertOptions></data>" gives "<A>1</A>".
  const std::string written = base::WriteObjectXml(options);
  const std::string open = "<TAVConvertOptions>";
  const auto begin = written.find(open);
  const auto end = written.rfind("</TAVConvertOptions>");
  // When the opening tag is missing the record gets an empty ConvertOptions element.
  const std::string inner =
      begin == std::string::npos ? std::string() : written.substr(begin + open.size(), end - begin - open.size());
  return "<data PropFormat=\"node\"><TConversionSettings><SourceFile>" + source + "</SourceFile><TargetFile>" + target +
         "</TargetFile><ConvertOptions>" + inner + "</ConvertOptions></TConversionSettings></data>";
}

class CliRunTest : public ::testing::Test {
 protected:
  // Every call writes the same settings.xml in Dir, so a later call replaces the earlier record;
  // the returned path is what the run command is given.
  std::string Settings(const std::string& source, const std::string& target, const engine::TAVConvertOptions& options) {
    const std::string path = Dir.File("settings.xml");
    WriteFile(path, settingsXml(source, target, options));
    return path;
  }
  // The shell-style "NAME=value program" prefix points XDG_CONFIG_HOME at the test's own Config
  // folder for each command run through RunCommand.
  std::string Cli() const { return "XDG_CONFIG_HOME=" + Config.Path() + " " + VELOCAST_CLI_PATH; }

  TTempDir Dir;
  TTempDir Config;
};

}  // namespace

TEST_F(CliRunTest, ConvertsTheRecordAndExitsWithZero) {
  engine::TAVConvertOptions options;
  options.VideoOptions.EncoderVideoCodecName = "mpeg4";
  options.VideoOptions.FrameWidth = 160;
  options.VideoOptions.FrameHeight = 120;
  const std::string target = Dir.File("cli.mp4");
  std::string out;
  // "2>&1" merges stderr into out, so the progress lines and any error are searched in one string.
  const int rc = RunCommand(Cli() + " run " + Settings(EngineFixture("av.mp4"), target, options) + " 2>&1", &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("progress 100%"), std::string::npos) << out;
  const TProbe probe(target);
  ASSERT_EQ(probe.StreamCount(), 2);
  EXPECT_EQ(probe.Stream(0, "codec_name"), "mpeg4");
  EXPECT_EQ(probe.Stream(0, "width"), "160");
}

TEST_F(CliRunTest, PrintsTheErrorBoxTextAndFails) {
  std::string out;
  const int rc = RunCommand(
      Cli() + " run " + Settings(Dir.File("missing.mp4"), Dir.File("x.mp4"), engine::TAVConvertOptions()) + " 2>&1", &out);
  // AVERROR(ENOENT) is -2 here, which is the number inside the printed error.
  EXPECT_NE(rc, 0);
  // Nothing was logged, so no last line follows the error.
  EXPECT_NE(out.find("Error: Could not open file:-2!\n"), std::string::npos) << out;
  // A settings path that does not exist must also end with a non-zero status.
  std::string unreadable;
  EXPECT_NE(RunCommand(Cli() + " run " + Dir.File("no-settings.xml") + " 2>&1", &unreadable), 0);
}

TEST_F(CliRunTest, InterruptStopsTheConversionAndKeepsAValidShorterFile) {
  engine::TAVConvertOptions options;
  options.VideoOptions.FrameWidth = 640;
  options.VideoOptions.FrameHeight = 480;
  const std::string target = Dir.File("interrupted.mp4");
  const std::string settings = Settings(EngineFixture("av.mp4"), target, options);

  // The child writes its progress into this pipe: the write end becomes its stdout, and its copy
  // of the read end is closed.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string config = "XDG_CONFIG_HOME=" + Config.Path();
  std::vector<char*> env;
  // posix_spawn runs the program without a shell, so the config folder must go into the
  // environment array, which is the test's own environment plus the XDG_CONFIG_HOME entry, ended
  // by a null pointer.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(config.c_str()));
  env.push_back(nullptr);
  const char* argv[] = {VELOCAST_CLI_PATH, "run", settings.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, VELOCAST_CLI_PATH, &actions, nullptr, const_cast<char**>(argv), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or fgets would never see end-of-file after the child
  // exits and the loop below would not end.
  close(pipeFds[1]);

  FILE* lines = fdopen(pipeFds[0], "r");
  char line[256];
  bool interrupted = false;
  // Reading goes on after the signal until the child closes its stdout, so the pipe keeps draining
  // while the child stops.
  while (fgets(line, sizeof line, lines)) {
    int percent = 0;
    // A line such as "progress 25%" gives percent 25; SIGINT is sent once, at the first line of
    // 20% or more.
    if (!interrupted && std::sscanf(line, "progress %d%%", &percent) == 1 && percent >= 20) {
      kill(pid, SIGINT);
      interrupted = true;
    }
  }
  fclose(lines);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(interrupted);
  ASSERT_TRUE(WIFEXITED(status));
  // 130 is 128 plus SIGINT's number 2, the usual status for a program ended by Ctrl+C.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  // The duration bounds show that the file was cut short but still holds seconds of playable
  // media.
  const double duration = TProbe(target).FormatNumber("duration");
  EXPECT_GT(duration, 3.0);
  EXPECT_LT(duration, 15.0);
  EXPECT_TRUE(DecodesCleanly(target));
}
