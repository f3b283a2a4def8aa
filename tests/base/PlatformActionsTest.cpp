// The Linux platform actions against fake gdbus, xdg-open and systemctl programs that record
// their arguments: PATH holds only the fakes, so no real file manager or shut-down can run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/PlatformActions.h"
#include "support/TestSupport.h"

using namespace vc;

namespace {

class TFakePrograms final {
 public:
  TFakePrograms() {
    if (const char* old = std::getenv("PATH")) FOldPath = old;
    setenv("PATH", FDir.Path().c_str(), 1);
  }
  ~TFakePrograms() { setenv("PATH", FOldPath.c_str(), 1); }

  // A program that writes one argument a line, then "END", and exits with status.
  void Add(const std::string& name, int status) {
    const std::string script = FDir.File(name);
    const std::string part = Record(name) + ".part";
    test::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + part +
                                "'\necho END >> '" + part + "'\nexit " + std::to_string(status) + "\n");
    chmod(script.c_str(), 0755);
  }
  std::string Record(const std::string& name) const { return FDir.File(name + ".args"); }

  // The recorded arguments once the program has finished writing them; empty after a wait in
  // seconds when it never ran.
  std::string WaitFor(const std::string& name, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string part = Record(name) + ".part";
    while (std::chrono::steady_clock::now() < until) {
      const std::string text = test::ReadFile(part);
      if (text.ends_with("END\n")) return text.substr(0, text.size() - 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }

 private:
  test::TTempDir FDir;
  std::string FOldPath;
};

struct TFallbackCase {
  const char* Name;
  int GdbusStatus;
  std::function<void(base::IPlatformActions&)> Act;
  const char* FallbackProgram;
  const char* FallbackArgs;  // empty: the fallback must not run
};

}  // namespace

TEST(PlatformActionsTest, AFailedDbusCallFallsBackAndASuccessfulOneDoesNot) {
  const std::vector<TFallbackCase> cases = {
      {"folder, call fails", 1, [](auto& a) { a.ShowFolder("/data/clips"); }, "xdg-open", "/data/clips\n"},
      {"file, call fails", 1, [](auto& a) { a.ShowFile("/data/clips/a.mp4"); }, "xdg-open", "/data/clips\n"},
      {"file, call succeeds", 0, [](auto& a) { a.ShowFile("/data/clips/a.mp4"); }, "xdg-open", ""},
      {"shut-down, call fails", 1, [](auto& a) { a.ShutDown(); }, "systemctl", "poweroff\n"},
      {"shut-down, call succeeds", 0, [](auto& a) { a.ShutDown(); }, "systemctl", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakePrograms fakes;
    fakes.Add("gdbus", c.GdbusStatus);
    fakes.Add(c.FallbackProgram, 0);
    base::TLinuxPlatformActions actions;
    c.Act(actions);
    EXPECT_NE(fakes.WaitFor("gdbus", 10), "");
    // The fallback starts as soon as the call has ended, so a short wait shows its absence.
    EXPECT_EQ(fakes.WaitFor(c.FallbackProgram, *c.FallbackArgs ? 10 : 0.5), c.FallbackArgs);
  }
}

TEST(PlatformActionsTest, AFileManagerGetsQuotesAndSpacesOfAPathPercentEncoded) {
  TFakePrograms fakes;
  fakes.Add("gdbus", 0);
  base::TLinuxPlatformActions actions;
  actions.ShowFile("/data/it's \"new\"/a b.mp4");
  const std::string args = fakes.WaitFor("gdbus", 10);
  EXPECT_NE(args.find("org.freedesktop.FileManager1.ShowItems\n"), std::string::npos) << args;
  EXPECT_NE(args.find("\n['file:///data/it%27s%20%22new%22/a%20b.mp4']\n"), std::string::npos) << args;
}
