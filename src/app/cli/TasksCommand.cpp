// velocast-cli tasks, categories and start: the queue and the history of the task database.
#include <cstdio>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliQueue.h"
#include "base/Format.h"

namespace vc::cli {

int cmdTasks(const TArgs& args) {
  int category = -1;
  TCommandLine line;
  line.Usage = "Usage: velocast-cli tasks [--category ID]\n";
  line.Options = {{{"--category"}, "ID", "the history of this category instead of the queue",
                   [&](const std::string& v) {
                     int32_t id = 0;
                     if (!base::TryParseInt32(v, id) || id < 1) {
                       std::fprintf(stderr, "--category takes a category number, not '%s'\n", v.c_str());
                       return false;
                     }
                     category = id;
                     return true;
                   }}};
  if (const auto status = ReadCommandLine(args, line)) return *status;
  TCliQueue queue;
  return queue.PrintTasks(category);
}

int cmdCategories(const TArgs& args) {
  TCommandLine line;
  line.Usage = "Usage: velocast-cli categories\n";
  if (const auto status = ReadCommandLine(args, line)) return *status;
  TCliQueue queue;
  queue.PrintCategories();
  return 0;
}

int cmdStart(const TArgs& args) {
  std::string word;
  TCommandLine line;
  line.Usage = "Usage: velocast-cli start ID   (the ID column of 'velocast-cli tasks')\n";
  line.Word = TakeOneWord(line.Usage, word);
  if (const auto status = ReadCommandLine(args, line)) return *status;
  int64_t id = 0;
  if (!base::TryParseInt64(word, id) || id < 1) {
    std::fputs(line.Usage, stderr);
    return 2;
  }
  TCliQueue queue;
  return queue.Start(id);
}

}  // namespace vc::cli
