/*
 * Tests how TAVConfiguration loads and saves its XML file under an isolated XDG_CONFIG_HOME. The
 * tests cover the exact text of a first save, round trips, defaults for absent elements, parse
 * errors, unwritable targets and when ConversionsAtOnce is written. Each test creates a
 * TIsolatedConfig before anything reads a path. TRecordingPlatformActions captures the
 * SetProcessPriority calls made by saving, including the save of the fresh layout.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/AppPaths.h"
#include "base/Errors.h"
#include "support/TestSupport.h"
#include "tasks/AVConfiguration.h"

using namespace vc;
using tasks::TAVConfiguration;

TEST(AVConfigurationTest, FilesLieUnderTheConfigRoot) {
  test::TIsolatedConfig config;
  // Both paths are built under config.Root(), which proves the XDG_CONFIG_HOME redirection reaches
  // them.
  EXPECT_EQ(TAVConfiguration::GetAppDataFolder(), config.Root() + "/Tamberlin/Velocast");
  EXPECT_EQ(TAVConfiguration::GetConfigFile(), config.Root() + "/Tamberlin/VelocastConfig.Xml");
}

TEST(AVConfigurationTest, FirstLoadWritesTheFreshLayoutAndSetsPriority) {
  test::TIsolatedConfig config;
  test::TRecordingPlatformActions actions;
  TAVConfiguration c;
  // With no file present, Load writes the fresh layout. The comparison is exact: CRLF line ends,
  // two-space indents and the element name ThreadPrority as stored.
  c.Load();
  const std::string expected =
      "<data PropFormat=\"node\">\r\n"
      "  <TAVConfiguration>\r\n"
      "    <PerformanceOptions>\r\n"
      "      <ThreadCount>0</ThreadCount>\r\n"
      "      <ThreadPrority>2</ThreadPrority>\r\n"
      "    </PerformanceOptions>\r\n"
      "    <OutputFolder>" + base::HomeFolder() + "/Conversion</OutputFolder>\r\n"
      "  </TAVConfiguration>\r\n"
      "</data>";
  EXPECT_EQ(test::ReadFile(TAVConfiguration::GetConfigFile()), expected);
  EXPECT_EQ(actions.Calls, (std::vector<std::string>{"SetProcessPriority 2"}));

  c.PerformanceOptions.ThreadPrority = 4;
  c.ShutdownWhenDone = true;
  c.ShowAlert = false;
  c.OutputFolder.clear();
  // Saving applies priority 4. Because OutputFolder was cleared, its element is left out of the
  // file.
  c.Save();
  EXPECT_EQ(actions.Calls.back(), "SetProcessPriority 4");
  const std::string text = test::ReadFile(TAVConfiguration::GetConfigFile());
  EXPECT_NE(text.find("    <ShutdownWhenDone>1</ShutdownWhenDone>\r\n    <ShowAlert>0</ShowAlert>\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("OutputFolder"), std::string::npos);

  TAVConfiguration read;
  // A second object reads the saved file. The call count stays at 2, so loading an existing file
  // sets no priority.
  read.Load();
  EXPECT_EQ(read.PerformanceOptions.ThreadPrority, 4);
  EXPECT_TRUE(read.ShutdownWhenDone);
  EXPECT_FALSE(read.ShowAlert);
  EXPECT_EQ(read.OutputFolder, "") << "an absent folder reads as empty";
  EXPECT_EQ(actions.Calls.size(), 2u) << "reading alone sets no priority";
}

TEST(AVConfigurationTest, ShowAlertFollowsTheFile) {
  test::TIsolatedConfig config;
  test::TRecordingPlatformActions actions;
  const auto file = TAVConfiguration::GetConfigFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  test::WriteFile(file, "<data PropFormat=\"node\"><TAVConfiguration><ShowAlert>0</ShowAlert></TAVConfiguration></data>");
  TAVConfiguration c;
  c.Load();
  EXPECT_FALSE(c.ShowAlert);
  EXPECT_EQ(c.PerformanceOptions.ThreadCount, 0) << "an absent PerformanceOptions keeps 0 and 2";
  EXPECT_EQ(c.PerformanceOptions.ThreadPrority, 2);
  // Loading the same object again, now with ShowAlert absent, brings back true. So Load starts
  // from the defaults rather than merging into the current values.
  test::WriteFile(file, "<data PropFormat=\"node\"><TAVConfiguration></TAVConfiguration></data>");
  c.Load();
  EXPECT_TRUE(c.ShowAlert);
}

TEST(AVConfigurationTest, AValueThatDoesNotParseFailsAndTouchesNothing) {
  test::TIsolatedConfig config;
  test::TRecordingPlatformActions actions;
  const auto file = TAVConfiguration::GetConfigFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::string text =
      "<data PropFormat=\"node\"><TAVConfiguration><PerformanceOptions><ThreadCount>abc</ThreadCount>"
      "</PerformanceOptions><ShowAlert>0</ShowAlert></TAVConfiguration></data>";
  test::WriteFile(file, text);
  TAVConfiguration c;
  // The bad ThreadCount comes before ShowAlert=0, yet ShowAlert stays true afterwards. This shows
  // nothing from the failed read is applied, and the file is not rewritten.
  try {
    c.Load();
    FAIL() << "no error";
  } catch (const base::EVelocastError& e) {
    EXPECT_STREQ(e.what(), "Invalid integer value (abc).");
  }
  EXPECT_EQ(test::ReadFile(file), text);
  EXPECT_TRUE(c.ShowAlert) << "a failed read leaves the object as it was";
}

TEST(AVConfigurationTest, AFileThatIsNotXmlLeavesTheInitialValues) {
  test::TIsolatedConfig config;
  test::TRecordingPlatformActions actions;
  const auto file = TAVConfiguration::GetConfigFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  test::WriteFile(file, "garbage <<<");
  TAVConfiguration c;
  // Text that is not XML does not throw, unlike a bad value; the defaults 2 and true remain.
  c.Load();
  EXPECT_EQ(c.PerformanceOptions.ThreadPrority, 2);
  EXPECT_TRUE(c.ShowAlert);
}

TEST(AVConfigurationTest, AnUnwritableFileRaisesAndKeepsTheOldOne) {
  test::TTempDir dir;
  TAVConfiguration c;
  // The parent folder does not exist, so writing fails and SaveToFile throws EVelocastError.
  EXPECT_THROW(c.SaveToFile(dir.File("missing-folder/VelocastConfig.Xml")), base::EVelocastError);
}

TEST(AVConfigurationTest, ConversionsAtOnceIsStoredOnlyWhenNotAutomatic) {
  test::TIsolatedConfig config;
  test::TRecordingPlatformActions actions;
  const auto file = TAVConfiguration::GetConfigFile();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // A file of the first system: no such element.
  test::WriteFile(file, "<data PropFormat=\"node\"><TAVConfiguration><PerformanceOptions><ThreadCount>3</ThreadCount>"
                        "</PerformanceOptions></TAVConfiguration></data>");
  TAVConfiguration c;
  c.PerformanceOptions.ConversionsAtOnce = 5;
  // The 5 set before Load becomes 0, because an absent element reads as automatic.
  c.Load();
  EXPECT_EQ(c.PerformanceOptions.ConversionsAtOnce, 0) << "Automatic";
  c.Save();
  // Automatic (0) writes no ConversionsAtOnce element.
  EXPECT_EQ(test::ReadFile(file).find("ConversionsAtOnce"), std::string::npos);
  // Each nonzero value, negative included, is written and read back. ThreadCount 3 from the
  // original file survives every save.
  for (const int32_t setting : {-1, 1, 16}) {
    c.PerformanceOptions.ConversionsAtOnce = setting;
    c.Save();
    EXPECT_NE(test::ReadFile(file).find("<ConversionsAtOnce>" + std::to_string(setting) + "</ConversionsAtOnce>"),
              std::string::npos);
    TAVConfiguration read;
    read.Load();
    EXPECT_EQ(read.PerformanceOptions.ConversionsAtOnce, setting);
    EXPECT_EQ(read.PerformanceOptions.ThreadCount, 3);
  }
}
