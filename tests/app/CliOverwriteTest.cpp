// velocast-cli convert never replaces a file unasked: a given target that exists needs
// --overwrite, a proposed one is a free name, and a name a queue task writes is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CliTestHome.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;

namespace {

std::string clipFixture() {
  return test::FfmpegFixture("app", "cli-names-clip.avi",
                             "-f lavfi -i testsrc2=d=2:s=160x120:r=25 -f lavfi -i sine=d=2 -c:v mpeg4 -c:a mp3");
}

class CliOverwriteTest : public test::TCliTestHome {
 protected:
  int convert(const std::string& options, std::string* out) {
    return cli("convert --profile 'Flash Video' '" + clipFixture() + "' " + options, out);
  }
};

}  // namespace

TEST_F(CliOverwriteTest, AnExistingTargetIsReplacedOnlyWithOverwrite) {
  const std::string target = root.Path() + "/mine.flv";
  test::WriteFile(target, "the user's own file");
  std::string out;
  EXPECT_EQ(convert("-o '" + target + "'", &out), 1);
  EXPECT_NE(out.find(target + " already exists. Give --overwrite to replace it.\n"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile(target), "the user's own file");
  EXPECT_EQ(sql("select count(*) from Conversions"), "0\n");  // refused before any row

  ASSERT_EQ(convert("-o '" + target + "' --overwrite", &out), 0) << out;
  EXPECT_NEAR(test::ProbeDuration(target), 2.0, 0.2);
}

TEST_F(CliOverwriteTest, WithoutATargetTheProposedNameIsAFreeOne) {
  const std::string folder = root.Path() + "/Conversion/";
  std::filesystem::create_directories(folder);
  test::WriteFile(folder + "cli-names-clip.flv", "taken");
  test::WriteFile(folder + "cli-names-clip (2).flv", "taken too");
  std::string out;
  ASSERT_EQ(convert("", &out), 0) << out;
  EXPECT_NE(out.find("Written " + folder + "cli-names-clip (3).flv\n"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile(folder + "cli-names-clip.flv"), "taken");
  EXPECT_EQ(test::ReadFile(folder + "cli-names-clip (2).flv"), "taken too");
  EXPECT_NEAR(test::ProbeDuration(folder + "cli-names-clip (3).flv"), 2.0, 0.2);
}

TEST_F(CliOverwriteTest, ATargetAQueueTaskWritesIsRefusedEvenWithOverwrite) {
  // A task of the queue that has not run to its end (its program was killed, say) writes queued.flv.
  const std::string queued = root.Path() + "/queued.flv";
  sql("insert into Conversions(Converting, ConvertSettings) values(1, '<data PropFormat=\"node\"><TConversionSettings>"
      "<SourceFile>" + clipFixture() + "</SourceFile><TargetFile>" + queued +
      "</TargetFile></TConversionSettings></data>')");
  std::string out;
  EXPECT_EQ(convert("-o '" + root.Path() + "/./queued.flv' --overwrite", &out), 1);
  EXPECT_NE(out.find("queued.flv is already the target of a task in the queue."), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(queued));

  // The name proposed for a source whose own name is taken in the queue is the next free one.
  const std::string folder = root.Path() + "/Conversion/";
  sql("update Conversions set ConvertSettings = replace(ConvertSettings, '" + queued + "', '" + folder +
      "cli-names-clip.flv')");
  ASSERT_EQ(convert("", &out), 0) << out;
  EXPECT_NE(out.find("Written " + folder + "cli-names-clip (2).flv\n"), std::string::npos) << out;
}
