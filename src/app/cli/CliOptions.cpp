/*
 * Parses a command's arguments against a TCommandLine. Each argument is offered first to the
 * option-family readers in order, then looked up in the option table, and, if it is not shaped
 * like an option, handed to the Word callback. The Fill helpers build takers that capture the
 * caller's field by reference, so the field must outlive the parse. ReadCommandLine turns the
 * parse outcome into an exit status, and ReadOneWord builds a one-word command line on top of it.
 */
#include "app/cli/CliOptions.h"

#include <algorithm>

#include "base/Format.h"

namespace vc::cli {

namespace {

const TCliOption* findOption(const TCommandLine& line, const std::string& name) {
  for (const TCliOption& option : line.Options)
    if (std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end()) return &option;
  return nullptr;
}

// A lone "-" is one character long, so it counts as a word, not an option.
bool isOptionName(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

TOptionTaker FillText(std::string& field) {
  return [&field](const std::string&, const std::string& value) {
    field = value;
    return true;
  };
}

TOptionTaker FillSwitch(bool& field) {
  return [&field](const std::string&, const std::string&) {
    field = true;
    return true;
  };
}

TOptionTaker FillNumber(int32_t& field, int32_t low, int32_t high, const char* expected) {
  return [&field, low, high, expected](const std::string& name, const std::string& value) {
    int32_t n = 0;
    // Both bounds are inclusive: with low 1 and high 8, "8" is taken and "9" is refused with a
    // message, leaving the field unchanged.
    if (!base::TryParseInt32(value, n) || n < low || n > high) {
      std::fprintf(stderr, "%s takes %s, not '%s'\n", name.c_str(), expected, value.c_str());
      return false;
    }
    field = n;
    return true;
  };
}

TOptionTaker FillSeconds(double& field) {
  return [&field](const std::string& name, const std::string& value) {
    double seconds = 0;
    if (!base::TryParseDouble(value, seconds) || seconds < 0) {
      std::fprintf(stderr, "%s takes seconds, not '%s'\n", name.c_str(), value.c_str());
      return false;
    }
    field = seconds;
    return true;
  };
}

TParsed ParseCommandLine(const TArgs& args, const TCommandLine& line) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Arguments before the help switch have already been taken and may have filled fields; any
    // refusal among them ends the parse before help is reached.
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
        // A valued option given as the last argument has nothing to consume. Otherwise i is
        // advanced past the value, so the loop does not read the value again as a word.
        if (i + 1 >= args.size()) {
          std::fprintf(stderr, "%s needs a value\n", word.c_str());
          return TParsed::Invalid;
        }
        value = args[++i];
      }
      if (!option->Take(word, value)) return TParsed::Invalid;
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
    // The names are joined with commas and followed by the value's placeholder, then padded to 24
    // columns before the help text.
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

std::function<bool(const std::string& word)> TakeOneWord(std::string& field,
                                                         std::function<void(const std::string& word)> refuse) {
  return [&field, refuse = std::move(refuse)](const std::string& word) {
    // The first word fills the field; a later one finds the field non-empty and is refused.
    if (!field.empty()) {
      refuse(word);
      return false;
    }
    field = word;
    return true;
  };
}

std::optional<int> ReadOneWord(const TArgs& args, const char* usage, std::string& word) {
  TCommandLine line;
  line.Usage = usage;
  line.Word = TakeOneWord(word, [usage](const std::string&) { std::fputs(usage, stderr); });
  if (const auto status = ReadCommandLine(args, line)) return status;
  // A missing word is not caught by the parse, so an empty field here means the argument was never
  // given.
  if (!word.empty()) return std::nullopt;
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace vc::cli
