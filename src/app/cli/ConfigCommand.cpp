/*
 * Implements two commands that print information and exit. One prints the program's version. The
 * other prints where the configuration file and the application-data folder are, then every
 * published property of the loaded configuration, walking owned objects recursively under dotted
 * prefixes. Both read the command line first with only a usage text, so any stray argument ends
 * the command with that status before anything is printed.
 */
#include <cstdio>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "base/Format.h"
#include "tasks/AVConfiguration.h"

namespace vc::cli {

namespace {

// Prints every published property as "Path.Name=value", descending into owned objects.
void printProperties(base::TPersistent& object, const std::string& prefix) {
  // Each property's printed name is the prefix plus its own name, so a property Folder inside an
  // owned object Output prints as "Output.Folder=...".
  for (const auto& p : object.Properties()) {
    const std::string name = prefix + p.Name;
    switch (p.Kind) {
      case base::TPropKind::Object:
        printProperties(*p.GetObject(object), name + ".");
        break;
      case base::TPropKind::StringList:
        std::printf("%s=%s\n", name.c_str(), p.GetList(object)->CommaText().c_str());
        break;
      case base::TPropKind::String:
        std::printf("%s=%s\n", name.c_str(), p.GetStr(object).c_str());
        break;
      case base::TPropKind::Single:
      case base::TPropKind::Double:
        std::printf("%s=%s\n", name.c_str(), base::FloatText15(p.GetFloat(object)).c_str());
        break;
      case base::TPropKind::Enumeration:
        // Enumerations print by name: the ordinal indexes EnumNames through at(), which throws
        // when the ordinal lies outside the list.
        std::printf("%s=%s\n", name.c_str(), p.EnumNames.at(static_cast<size_t>(p.GetOrd(object))).c_str());
        break;
      default:
        // Any other kind prints its ordinal as a whole number.
        std::printf("%s=%lld\n", name.c_str(), static_cast<long long>(p.GetOrd(object)));
    }
  }
}

}  // namespace

int cmdVersion(const TArgs& args) {
  TCommandLine line;
  line.Usage = "Usage: velocast-cli --version\n";
  // A status comes back only when reading stops the command; nothing means go on.
  if (const auto status = ReadCommandLine(args, line)) return *status;
  std::printf("velocast-cli %s\n", VELOCAST_VERSION);
  return 0;
}

int cmdConfig(const TArgs& args) {
  TCommandLine line;
  line.Usage = "Usage: velocast-cli config\n";
  if (const auto status = ReadCommandLine(args, line)) return *status;
  auto& configuration = tasks::Configuration();
  std::printf("Configuration file: %s\n", tasks::TAVConfiguration::GetConfigFile().c_str());
  std::printf("Application-data folder: %s\n", tasks::TAVConfiguration::GetAppDataFolder().c_str());
  printProperties(configuration, "");
  return 0;
}

}  // namespace vc::cli
