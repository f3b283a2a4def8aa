// velocast-cli --help and COMMAND --help: the usage on stdout and a clean exit, where a mistyped
// option is still refused with status 2.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace vc;

namespace {

// Runs velocast-cli with XDG_CONFIG_HOME set to root; stdout only into output.
int runCli(const std::string& root, const std::string& args, std::string* output) {
  return test::RunCommand("XDG_CONFIG_HOME='" + root + "' '" VELOCAST_CLI_PATH "' " + args + " 2>/dev/null", output);
}

}  // namespace

TEST(CliHelpTest, HelpPrintsTheUsageAndEndsWithZero) {
  test::TTempDir root;
  struct TCase {
    const char* Args;
    std::vector<const char*> Shown;  // lines the help holds
  };
  const std::vector<TCase> cases = {
      {"--help", {"Usage: velocast-cli COMMAND [ARGS]", "  convert --profile NAME SOURCE"}},
      {"-h", {"Usage: velocast-cli COMMAND [ARGS]"}},
      {"convert --help",
       {"Usage: velocast-cli convert --profile NAME SOURCE", "  -o, --output TARGET ", "  --threads N ",
        "  --dvd PATH ", "    --logo FILE[@X,Y]"}},
      {"convert --profile 3GPP -h", {"Usage: velocast-cli convert"}},
      {"snapshot --help", {"Usage: velocast-cli snapshot SOURCE --at SEC", "  --frames N "}},
      {"tasks --help", {"Usage: velocast-cli tasks [--category ID]", "  --category ID "}},
      {"profiles --help", {"  --all "}},
  };
  for (const TCase& c : cases) {
    std::string out;
    EXPECT_EQ(runCli(root.Path(), c.Args, &out), 0) << c.Args;
    for (const char* line : c.Shown) EXPECT_NE(out.find(line), std::string::npos) << c.Args << "\n" << out;
  }
}

TEST(CliHelpTest, OptionsOutsideTheTablesAreRefused) {
  test::TTempDir root;
  std::string out;
  for (const char* args : {"--helpme", "convert --profile 3GPP clip.avi --bogus", "tasks --all", "profiles extra",
                           "categories --category 2"}) {
    EXPECT_EQ(runCli(root.Path(), args, &out), 2) << args;
    EXPECT_EQ(out.find("Converting"), std::string::npos) << args;
  }
}
