// velocast-cli run SETTINGS.xml: one conversion from a stored settings record, on the terminal.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "app/cli/RunConversion.h"
#include "tasks/ConversionSettings.h"

namespace vc::cli {

namespace {

// Reads the whole file into text in binary mode, so line ends stay as stored; false only when the
// file cannot be opened.
bool readText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

int cmdRun(const TArgs& args) {
  std::string file;
  // A status from ReadOneWord (a wrong word count or a help request) ends the command with that
  // status.
  if (const auto status = ReadOneWord(args, "Usage: velocast-cli run SETTINGS.xml\n", file)) return *status;
  std::string xml;
  if (!readText(file, xml)) {
    std::fprintf(stderr, "Cannot read %s\n", file.c_str());
    return 1;
  }
  tasks::TConversionSettings settings;
  settings.FromXml(xml);

  // The exit status of the command is the conversion's own.
  return RunConversion(settings);
}

}  // namespace vc::cli
