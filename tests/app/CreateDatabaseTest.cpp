/*
 * Runs the database script in a temporary configuration home, checks the one Categories row and
 * the Conversions columns of the file it makes, then overwrites that file and runs the script
 * again to show that an existing file is left as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

using namespace vc;

TEST(CreateDatabaseTest, MakesThePreparedDatabaseOnceAndNeverTouchesItAgain) {
  test::TTempDir root;
  const std::string script = "XDG_CONFIG_HOME='" + root.Path() + "' sh '" VELOCAST_SOURCE_DIR "/scripts/create-database.sh'";
  ASSERT_EQ(test::RunCommand(script), 0);
  const std::string db = root.Path() + "/Tamberlin/Velocast/av.cfg";
  std::string out;
  ASSERT_EQ(test::RunCommand("sqlite3 '" + db + "' 'select ID, Category, Path, Parent from Categories'", &out), 0);
  // The script run here sets only XDG_CONFIG_HOME, so the category's path follows this process's
  // own HOME.
  EXPECT_EQ(out, "1|Converted|" + std::string(std::getenv("HOME")) + "/Conversion|-1\n");
  ASSERT_EQ(test::RunCommand("sqlite3 '" + db + "' 'select name from pragma_table_info(\"Conversions\") order by cid'", &out), 0);
  EXPECT_EQ(out, "ID\nConverting\nConvertSettings\nConvertedDate\nCategoryId\nLog\nOutcome\n");

  // Text that is no database shows that the second run keeps the file byte for byte instead of
  // rebuilding it.
  test::WriteFile(db, "not a database, but the user's file");
  ASSERT_EQ(test::RunCommand(script), 0);
  EXPECT_EQ(test::ReadFile(db), "not a database, but the user's file");
}
