// A conversion that fails on the terminal says why, exits non-zero and never says "Written".
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CliTestHome.h"
#include "support/DvdFixture.h"
#include "support/Fixtures.h"

using namespace vc;

namespace {

class CliFailedConvertTest : public test::TCliTestHome {};

struct TFailedConvert {
  const char* Name;
  std::string Source;  // the source and its options, as typed
  std::string Error;   // the start of the error line
};

}  // namespace

TEST_F(CliFailedConvertTest, FailsWithTheEngineErrorAndLeavesNoEmptyTarget) {
  const std::string clip = test::SmallClip();
  const std::string dvd = test::DvdFixture().Folder;
  const std::vector<TFailedConvert> cases = {
      // Once a 621-byte file and exit status 0.
      {"audio that does not decode", "'" + test::MislabelledAudio() + "'",
       "Error: Output file is empty, nothing was encoded:Error while decoding stream #0.0: "},
      {"start past the end", "--start 100 '" + clip + "'",
       "Error: The start time (100 s) is past the end of " + clip + " (3.0 s)\n"},
      // A title's program stream has no duration of its own: the chapters' count.
      {"start past the end of a DVD title", "--start 100 --dvd '" + dvd + "' --title 2",
       "Error: The start time (100 s) is past the end of title 2 of " + dvd + " (2.0 s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = root.File("out.mp3");
    std::string out;
    EXPECT_NE(cli("convert --profile 'MP3 Audio' -o '" + target + "' " + c.Source, &out), 0);
    EXPECT_NE(out.find(c.Error), std::string::npos) << out;
    EXPECT_EQ(out.find("Written"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}
