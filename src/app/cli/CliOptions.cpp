#include "app/cli/CliOptions.h"

#include <algorithm>

namespace vc::cli {

namespace {

const TCliOption* findOption(const TCommandLine& line, const std::string& name) {
  for (const TCliOption& option : line.Options)
    if (std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end()) return &option;
  return nullptr;
}

bool isOptionName(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

std::function<bool(const std::string&)> TakeOneWord(const char* usage, std::string& word) {
  return [usage, &word](const std::string& given) {
    if (!word.empty()) {
      std::fputs(usage, stderr);
      return false;
    }
    word = given;
    return true;
  };
}

TParsed ParseCommandLine(const TArgs& args, const TCommandLine& line) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") return TParsed::Help;
    bool read = false;
    for (const TOptionReader& reader : line.Readers) {
      const TOptionRead result = reader(args, i);
      if (result == TOptionRead::Invalid) return TParsed::Invalid;
      if (result == TOptionRead::Taken) {
        read = true;
        break;
      }
    }
    if (read) continue;
    if (const TCliOption* option = findOption(line, word)) {
      std::string value;
      if (option->Value) {
        if (i + 1 >= args.size()) {
          std::fprintf(stderr, "%s needs a value\n", word.c_str());
          return TParsed::Invalid;
        }
        value = args[++i];
      }
      if (!option->Take(value)) return TParsed::Invalid;
    } else if (isOptionName(word)) {
      std::fprintf(stderr, "unknown option %s\n", word.c_str());
      return TParsed::Invalid;
    } else if (!line.Word) {
      std::fputs(line.Usage, stderr);
      return TParsed::Invalid;
    } else if (!line.Word(word)) {
      return TParsed::Invalid;
    }
  }
  return TParsed::Done;
}

void PrintCommandHelp(const TCommandLine& line, std::FILE* out) {
  std::fputs(line.Usage, out);
  if (!line.Options.empty()) std::fputs("Options:\n", out);
  for (const TCliOption& option : line.Options) {
    std::string names;
    for (const std::string& name : option.Names) names += (names.empty() ? "" : ", ") + name;
    if (option.Value) names += std::string(" ") + option.Value;
    std::fprintf(out, "  %-24s %s\n", names.c_str(), option.Help);
  }
  std::fputs(line.ReadersUsage, out);
}

std::optional<int> ReadCommandLine(const TArgs& args, const TCommandLine& line) {
  switch (ParseCommandLine(args, line)) {
    case TParsed::Done:
      return std::nullopt;
    case TParsed::Help:
      PrintCommandHelp(line, stdout);
      return 0;
    case TParsed::Invalid:
      break;
  }
  return 2;
}

}  // namespace vc::cli
