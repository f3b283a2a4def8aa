#pragma once
// How a velocast-cli command reads its arguments: a table of options, each with its names,
// whether a value follows, its help line and what it fills, plus the option families that read
// themselves (video filters, DVD title) and the words that are not options. "--help" and "-h"
// ask for the command's usage.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"

namespace vc::cli {

// Takes the value of the option given as name (empty for a switch); false after a message on
// stderr.
using TOptionTaker = std::function<bool(const std::string& name, const std::string& value)>;

struct TCliOption {
  std::vector<std::string> Names;  // "-o", "--output"
  const char* Value = nullptr;     // what the value is, for the help ("SEC"); null for a switch
  const char* Help = "";
  TOptionTaker Take;
};

// Takers that fill a field of a command's request. A value out of range is refused with
// "NAME takes EXPECTED, not 'VALUE'".
TOptionTaker FillText(std::string& field);
TOptionTaker FillSwitch(bool& field);
TOptionTaker FillNumber(int32_t& field, int32_t low, int32_t high, const char* expected);
TOptionTaker FillSeconds(double& field);  // seconds from 0

// What an option family's reader made of args[i].
enum class TOptionRead {
  None,     // not one of its options
  Taken,    // read; i is on the last argument it used
  Invalid,  // a message went to stderr
};
using TOptionReader = std::function<TOptionRead(const TArgs& args, size_t& i)>;

struct TCommandLine {
  const char* Usage = "";  // the usage lines, each ending in a newline
  std::vector<TCliOption> Options;
  std::vector<TOptionReader> Readers;  // tried before the table, in order
  const char* ReadersUsage = "";       // the families' own usage lines
  // A word that is not an option ("-" included); false after a message on stderr. Without one,
  // such a word is refused with the usage.
  std::function<bool(const std::string& word)> Word;
};

enum class TParsed {
  Done,     // every argument was taken
  Help,     // "--help" or "-h": the caller prints the usage and ends with 0
  Invalid,  // a message went to stderr; the caller ends with 2
};

TParsed ParseCommandLine(const TArgs& args, const TCommandLine& line);

// The usage, the table's options with their help lines, then the families' usage lines.
void PrintCommandHelp(const TCommandLine& line, std::FILE* out);

// Parses; prints the help for "--help". The exit status to end with (0 or 2), or nothing when the
// command goes on.
std::optional<int> ReadCommandLine(const TArgs& args, const TCommandLine& line);

// A Word reader that takes one word into field and calls refuse with any further one (and fails).
std::function<bool(const std::string& word)> TakeOneWord(std::string& field,
                                                         std::function<void(const std::string& word)> refuse);

// For a command whose only argument is one word: reads it into word, or gives the exit status
// after the usage (or the help).
std::optional<int> ReadOneWord(const TArgs& args, const char* usage, std::string& word);

}  // namespace vc::cli
