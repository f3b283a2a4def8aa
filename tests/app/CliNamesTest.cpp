// Names on the terminal are files: relative ones are stored absolute, and a name that looks like
// a library address ("pipe:1.flv") is a file in the current folder, never a protocol.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;

namespace {

class CliNamesTest : public test::TCliTestHome {
 protected:
  // velocast-cli run in folder, with its standard output kept apart in out.
  int cliIn(const std::string& folder, const std::string& args, std::string* out) {
    return test::RunCommand("cd " + test::ShellQuoted(folder) + " && " + env + "'" VELOCAST_CLI_PATH "' " + args +
                                " 2>/dev/null",
                            out);
  }
};

std::string clipFixture() {
  return test::FfmpegFixture("app", "cli-names-clip.avi",
                             "-f lavfi -i testsrc2=d=2:s=160x120:r=25 -f lavfi -i sine=d=2 -c:v mpeg4 -c:a mp3");
}

}  // namespace

TEST_F(CliNamesTest, NamesThatLookLikeAddressesAreFilesInTheCurrentFolder) {
  const struct {
    const char* Source;
    const char* Target;
  } cases[] = {
      {"pipe:0.avi", "pipe:1.flv"},
      {"file:y.avi", "file:z.3gp"},
      {"b:a.avi", "a:b.mp4"},
      {"http:y.avi", "http:x.mp4"},
  };
  const std::string folder = root.Path() + "/here";
  std::filesystem::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    std::filesystem::copy_file(clipFixture(), folder + "/" + c.Source);
    std::string out;
    ASSERT_EQ(cliIn(folder, std::string("convert --profile 'Flash Video' '") + c.Source + "' -o '" + c.Target + "'",
                    &out),
              0)
        << out;
    const std::string target = folder + "/" + c.Target;
    EXPECT_NEAR(test::ProbeDuration(target), 2.0, 0.2);
    // Only the program's own lines reach standard output, never the file's bytes.
    EXPECT_EQ(out.find("FLV"), std::string::npos);
    EXPECT_NE(out.find("Written " + target + "\n"), std::string::npos) << out;
  }
}

TEST_F(CliNamesTest, RelativeNamesAreStoredAbsolute) {
  const std::string folder = root.Path() + "/work";
  std::filesystem::create_directories(folder + "/out");
  std::filesystem::copy_file(clipFixture(), folder + "/clip.avi");
  std::string out;
  ASSERT_EQ(cliIn(folder, "convert --profile 'Flash Video' clip.avi -o out/clip.flv", &out), 0) << out;
  EXPECT_TRUE(std::filesystem::exists(folder + "/out/clip.flv"));
  const std::string stored = sql("select ConvertSettings from Conversions");
  EXPECT_NE(stored.find("<SourceFile>" + folder + "/clip.avi</SourceFile>"), std::string::npos) << stored;
  EXPECT_NE(stored.find("<TargetFile>" + folder + "/out/clip.flv</TargetFile>"), std::string::npos) << stored;
}
