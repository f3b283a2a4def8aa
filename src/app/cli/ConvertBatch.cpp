#include "app/cli/ConvertBatch.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/cli/CliBatch.h"
#include "app/cli/CliQueue.h"
#include "app/cli/SettingsFile.h"
#include "base/AppPaths.h"
#include "media/InputOpener.h"
#include "tasks/AVConfiguration.h"
#include "tasks/BatchSources.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConversionSettings.h"
#include "tasks/TargetNames.h"

namespace vc::cli {

namespace {

// One file of the batch: its settings, or why it cannot be converted.
struct TBatchFile {
  std::string Source;
  std::unique_ptr<tasks::TConversionSettings> Settings;
  std::string Failure;
};

// The media files the sources stand for; a folder without any is named on stderr.
std::vector<std::string> batchSources(const TBatchRequest& request) {
  for (const std::string& name : request.Sources) {
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec) && tasks::MediaFilesIn(name, request.Recursive).empty())
      std::fprintf(stderr, "Warning: %s holds no video or audio files%s.\n", name.c_str(),
                   request.Recursive ? "" : " (--recursive takes its sub-folders too)");
  }
  return tasks::ExpandSources(request.Sources, request.Recursive);
}

std::string missingReason(const std::string& source, const std::string& inputFormat) {
  if (!media::InputNamesFile(inputFormat)) return "";  // a device or capture name, not a path
  std::error_code ec;
  if (std::filesystem::is_regular_file(source, ec)) return "";
  return std::filesystem::exists(source, ec) ? "it is not a file" : "there is no such file or folder";
}

// Each source composed as a single conversion with its target: the free name in folder.
std::vector<TBatchFile> composeFiles(const TBatchRequest& request, const std::vector<std::string>& sources,
                                     const tasks::TConvertingNode* pending) {
  std::vector<TBatchFile> files;
  std::vector<std::string> present;
  for (const std::string& source : sources) {
    files.push_back({.Source = source, .Settings = nullptr, .Failure = missingReason(source, request.Conversion.InputFormat)});
    if (files.back().Failure.empty()) present.push_back(source);
  }
  const std::vector<std::string> targets =
      tasks::BatchTargetNames(present, request.Folder, request.Conversion.Profile->Extension(), pending);
  size_t next = 0;
  for (TBatchFile& file : files) {
    if (!file.Failure.empty()) continue;
    tasks::TConversionRequest conversion = request.Conversion;
    conversion.SourceFile = file.Source;
    conversion.TargetFile = targets[next++];
    try {
      file.Settings = tasks::ComposeConversion(conversion, tasks::Configuration());
    } catch (const std::exception& e) {
      file.Failure = e.what();
    }
  }
  return files;
}

void printFailures(const std::vector<const TBatchFile*>& failed, size_t total, const char* what) {
  std::fprintf(stderr, "%zu of %zu files were not %s:\n", failed.size(), total, what);
  for (const TBatchFile* file : failed) std::fprintf(stderr, "  %s: %s\n", file->Source.c_str(), file->Failure.c_str());
}

// One settings file per source in the folder, named after the source.
int saveSettingsFiles(const std::string& folder, std::vector<TBatchFile>& files) {
  if (!base::ForceDirectories(folder)) {
    std::fprintf(stderr, "Cannot create the folder %s\n", folder.c_str());
    return 1;
  }
  std::vector<std::string> sources;
  for (const TBatchFile& file : files)
    if (file.Settings) sources.push_back(file.Source);
  const std::vector<std::string> names = tasks::BatchTargetNames(sources, folder, ".xml", nullptr);
  std::vector<const TBatchFile*> failed;
  size_t next = 0;
  for (TBatchFile& file : files) {
    if (file.Settings) {
      const std::string& name = names[next++];
      if (WriteSettingsFile(*file.Settings, name)) {
        std::printf("Saved %s: %s to %s\n", name.c_str(), file.Source.c_str(), file.Settings->TargetFile.c_str());
        continue;
      }
      file.Failure = "its settings could not be written to " + name;
    }
    failed.push_back(&file);
  }
  if (failed.empty()) return 0;
  printFailures(failed, files.size(), "saved");
  return 1;
}

}  // namespace

int ConvertBatch(const TBatchRequest& request, TCliQueue* queue) {
  const std::vector<std::string> sources = batchSources(request);
  if (sources.empty()) {
    std::fprintf(stderr, "No video or audio files to convert.\n");
    return 1;
  }
  const bool save = !request.SaveSettings.empty();
  // The targets' folder is made now even for saved settings: their runs write into it.
  if (!base::ForceDirectories(request.Folder)) {
    std::fprintf(stderr, "Cannot create the folder %s\n", request.Folder.c_str());
    return 1;
  }
  std::vector<TBatchFile> files = composeFiles(request, sources, queue ? queue->Queue() : nullptr);
  if (save) return saveSettingsFiles(request.SaveSettings, files);

  const int limit = BatchJobLimit(request.Jobs, tasks::Configuration().PerformanceOptions.ConversionsAtOnce);
  // The batch admits at most `limit` files itself; a --jobs count above the configured one must
  // not be held back by the queue's limit as well. Without --jobs both limits are the same
  // setting, and the queue shares the cores among the runs.
  if (request.Jobs > 0) queue->Tree().ConvertingNode()->SetConversionsAtOnce(-1);
  TCliBatch batch(*queue, limit);
  for (TBatchFile& file : files) {
    if (file.Settings)
      batch.Add(std::move(file.Settings));
    else
      batch.AddFailed(file.Source, file.Failure);
  }
  const std::string atOnce = limit > 0 ? std::to_string(limit) : "all";
  std::printf("Converting %d file%s to %s with \"%s\", %s at once\n", batch.Count(), batch.Count() == 1 ? "" : "s",
              request.Folder.c_str(), request.Conversion.Profile->Description.c_str(), atOnce.c_str());
  std::fflush(stdout);
  return batch.Run();
}

}  // namespace vc::cli
