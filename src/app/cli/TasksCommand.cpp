// velocast-cli tasks, categories and start: the queue and the history of the task database.
#include <cstdio>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliQueue.h"
#include "base/Format.h"

namespace vc::cli {

int cmdTasks(const TArgs& args) {
  // -1 means no --category was given, which lists the queue; given values start from 1.
  int32_t category = -1;
  TCommandLine line;
  line.Usage = "Usage: velocast-cli tasks [--category ID]\n";
  line.Options = {{{"--category"}, "ID", "the history of this category instead of the queue",
                   FillNumber(category, 1, INT32_MAX, "a category number")}};
  if (const auto status = ReadCommandLine(args, line)) return *status;
  TCliQueue queue;
  // The exit status is the one PrintTasks returns.
  return queue.PrintTasks(category);
}

int cmdCategories(const TArgs& args) {
  TCommandLine line;
  line.Usage = "Usage: velocast-cli categories\n";
  // The command takes no words or options of its own.
  if (const auto status = ReadCommandLine(args, line)) return *status;
  TCliQueue queue;
  queue.PrintCategories();
  return 0;
}

int cmdStart(const TArgs& args) {
  const char* usage = "Usage: velocast-cli start ID   (the ID column of 'velocast-cli tasks')\n";
  std::string word;
  if (const auto status = ReadOneWord(args, usage, word)) return *status;
  int64_t id = 0;
  // The ID must parse as a 64-bit integer of at least 1: "0", "-3" or "abc" print the usage and
  // return 2.
  if (!base::TryParseInt64(word, id) || id < 1) {
    std::fputs(usage, stderr);
    return 2;
  }
  TCliQueue queue;
  // The exit status is the one Start returns.
  return queue.Start(id);
}

}  // namespace vc::cli
