// velocast-batch-bench: many conversions admitted to the queue at once, run under its
// "Conversions at once" limit, as the desktop's queue runs them.
//
//   velocast-batch-bench LIMIT PROFILE FOLDER SOURCE...
//     LIMIT    0 Automatic (the processor count), -1 Unlimited, 1..16
//     PROFILE  the built-in profile's name, e.g. "IPad H264 Video"
//     FOLDER   where the targets go (each source's base name with the profile's extension)
//   velocast-batch-bench settings PROFILE SOURCE TARGET
//     prints the settings the queue would run for one source, to compare them with another tool's
//     options
//
// The task database and the configuration are the usual ones under $XDG_CONFIG_HOME; the script
// makes a fresh pair. Prints "key value" lines: conversions, failed, most-at-once, wall-seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dispatcher.h"
#include "base/Service.h"
#include "profiles/AVProfile.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionComposer.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertingNode.h"
#include "tasks/TaskDatabase.h"
#include "tasks/TaskTree.h"

using namespace vc;

namespace {

class TTreeView final : public tasks::ICategoryTreeView {
 public:
  void AddNode(tasks::TNodeObject&, tasks::TNodeObject*) override {}
  void RemoveNode(const tasks::TNodeObject&) override {}
  void UpdateNode(const tasks::TNodeObject&) override {}
  tasks::TNodeObject* SelectedNode() const override { return FSelected; }
  void SetSelectedNode(tasks::TNodeObject* node) override { FSelected = node; }

 private:
  tasks::TNodeObject* FSelected = nullptr;
};

class TListView final : public tasks::ITaskListView {
 public:
  void SetColumns(const std::vector<tasks::TListColumn>&) override {}
  void ClearRows() override {}
  void AddRow(tasks::TNodeObject&) override {}
  void InsertRow(tasks::TNodeObject&, int) override {}
  void DeleteRow(const tasks::TNodeObject&) override {}
  void RepaintRow(const tasks::TNodeObject&) override { if (OnRepaint) OnRepaint(); }
  std::function<void()> OnRepaint;
};

const profiles::TAVProfile* findProfile(const profiles::TAVProfileList& list, const std::string& name) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).Description == name) return &list.Items(i);
  return nullptr;
}

std::string targetFor(const std::string& folder, const std::string& source, const profiles::TAVProfile& profile) {
  return tasks::MoveToFolder(folder, tasks::ReplaceExtension(source, profile.Extension()));
}

std::unique_ptr<tasks::TConversionSettings> compose(const profiles::TAVProfile& profile, const std::string& source,
                                                    const std::string& target) {
  tasks::TConversionRequest request;
  request.SourceFile = source;
  request.Profile = &profile;
  request.TargetFile = target;
  request.CategoryId = tasks::RootCategoryId;
  return tasks::ComposeConversion(request, tasks::Configuration());
}

int usage() {
  std::fprintf(stderr,
               "usage: velocast-batch-bench LIMIT PROFILE FOLDER SOURCE...\n"
               "       velocast-batch-bench settings PROFILE SOURCE TARGET\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return usage();
  profiles::TAVProfileList list;
  profiles::BuildCatalogue(list);
  const profiles::TAVProfile* profile = findProfile(list, argv[2]);
  if (!profile) {
    std::fprintf(stderr, "There is no built-in profile \"%s\"\n", argv[2]);
    return 1;
  }
  try {
    if (std::string(argv[1]) == "settings") {
      std::printf("%s\n", compose(*profile, argv[3], argv[4])->ToXml().c_str());
      return 0;
    }
    tasks::Configuration().Load();
    tasks::Configuration().ShowAlert = false;
    tasks::Configuration().PerformanceOptions.ConversionsAtOnce = std::atoi(argv[1]);
    base::TQueueDispatcher dispatcher;
    base::TScopedService<base::IDispatcher> installed(base::DispatcherService(), dispatcher);
    tasks::TTaskDatabase database;
    TTreeView tree;
    TListView rows;
    tasks::TTaskTree model(tree, rows);
    model.Build();
    tasks::TConvertingNode& queue = *model.ConvertingNode();
    model.Select(&queue);
    int mostAtOnce = 0;
    rows.OnRepaint = [&] { mostAtOnce = std::max(mostAtOnce, queue.RunningCount()); };

    const auto start = std::chrono::steady_clock::now();
    int admitted = 0;
    for (int i = 4; i < argc; ++i) {
      queue.NewConversion(compose(*profile, argv[i], targetFor(argv[3], argv[i], *profile)));
      ++admitted;
    }
    // Until nothing runs or waits: a task whose run could not start stays in the queue, not running.
    while (queue.Progress().Busy()) {
      dispatcher.waitForMessages(std::chrono::milliseconds(50));
      queue.ReapRetired();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto select = database.Connection().Prepare("select count(*) from Conversions where Converting=1 or Outcome<>0");
    select->Step();
    const int failed = static_cast<int>(select->Int(0));
    std::printf("conversions %d\nfailed %d\nmost-at-once %d\nwall-seconds %.2f\n", admitted, failed, mostAtOnce, wall);
    return failed == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
