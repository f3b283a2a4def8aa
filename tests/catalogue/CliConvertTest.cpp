// The terminal program with the wizard's default profile: target naming from the configured output
// folder, and the README's sample conversion on a machine without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "CatalogueSupport.h"
#include "support/Probe.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

// A configuration root whose file names outputFolder as the output folder.
void configure(const TTempDir& root, const std::string& outputFolder) {
  // Running config with XDG_CONFIG_HOME pointed at root makes the program write its configuration
  // file under that root.
  std::string out;
  ASSERT_EQ(RunCommand("XDG_CONFIG_HOME='" + root.Path() + "' '" VELOCAST_CLI_PATH "' config 2>&1", &out), 0) << out;
  const std::string file = root.Path() + "/Tamberlin/VelocastConfig.Xml";
  std::string text = ReadFile(file);
  // The replacement runs from the opening tag to the start of the closing tag, so the closing tag
  // stays; e.g. "<OutputFolder>old</OutputFolder>" becomes "<OutputFolder>" plus outputFolder,
  // then "</OutputFolder>".
  const size_t start = text.find("<OutputFolder>");
  const size_t end = text.find("</OutputFolder>");
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << text;
  text.replace(start, end - start, "<OutputFolder>" + outputFolder);
  WriteFile(file, text);
}

// The file the 3GPP profile must give: H.263 at 176x144 with 8000 Hz mono AMR-NB, as in the pf3gp
// catalogue row.
void expect3gpp(const std::string& file, double seconds) {
  const TProbe probe(file);
  ASSERT_TRUE(probe.Ok()) << file;
  EXPECT_EQ(probe.Get("format.tags.major_brand"), "3gp4");
  const int video = probe.StreamOfType("video");
  const int audio = probe.StreamOfType("audio");
  ASSERT_GE(video, 0);
  ASSERT_GE(audio, 0);
  EXPECT_EQ(probe.Stream(video, "codec_name"), "h263");
  EXPECT_EQ(probe.StreamNumber(video, "width"), 176);
  EXPECT_EQ(probe.StreamNumber(video, "height"), 144);
  EXPECT_EQ(probe.Stream(audio, "codec_name"), "amr_nb");
  EXPECT_EQ(probe.StreamNumber(audio, "sample_rate"), 8000);
  EXPECT_EQ(probe.StreamNumber(audio, "channels"), 1);
  EXPECT_NEAR(probe.FormatNumber("duration"), seconds, 0.5);
  EXPECT_TRUE(DecodesCleanly(file));
}

TEST(CatalogueCli, ConvertWithoutATargetWritesTheSourceNameWithTheProfileExtensionIntoTheOutputFolder) {
  TTempDir root, work;
  const std::string folder = work.File("converted");
  configure(root, folder);
  // The clip is copied into the working folder so the command can name it relatively, without a
  // target.
  fs::copy_file(Clip().Path, work.File("clip.avi"));
  std::string out;
  const int status = RunCommand("cd '" + work.Path() + "' && XDG_CONFIG_HOME='" + root.Path() + "' '" VELOCAST_CLI_PATH
                                "' convert --profile 3GPP clip.avi 2>&1",
                                &out);
  ASSERT_EQ(status, 0) << out;
  const std::string target = folder + "/clip.3gp";
  // The program must print the target path it wrote.
  EXPECT_NE(out.find(target), std::string::npos) << out;
  expect3gpp(target, Clip().Duration);
  // Nothing may be written beside the source; the output goes only to the configured folder.
  EXPECT_FALSE(fs::exists(work.File("clip.3gp")));
}

TEST(CatalogueCli, TheSampleConversionOfTheRunCommandSaysWhereItsFileWent) {
  TTempDir root, work;
  // The folder name contains a space, to test quoting through the script.
  const std::string folder = work.File("out folder");
  configure(root, folder);
  std::string out;
  // The display variables are unset so the script runs as it would on a machine without a display.
  const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + root.Path() + "' bash '" +
                                    std::string(VELOCAST_SOURCE_DIR) + "/scripts/sample-conversion.sh' '" VELOCAST_CLI_PATH
                                    "' 2>&1",
                                &out);
  ASSERT_EQ(status, 0) << out;
  const std::string target = folder + "/velocast-sample.3gp";
  // The message must end with the path followed by a newline, so a longer path that merely begins
  // with target does not match.
  EXPECT_NE(out.find("The sample conversion is in " + target + "\n"), std::string::npos) << out;
  // 10 s is the length of the script's sample conversion.
  expect3gpp(target, 10.0);
}

}  // namespace
}  // namespace vc::test
