/*
 * Decides whether target names are taken and proposes free ones. SameFile compares names as
 * written first and only resolves paths when they differ. FreeTargetName counts a name as taken
 * when it exists on disk, is a target in the queue or appears in the caller's list, and
 * BatchTargetNames passes the names it has already handed out as that list. TargetNamedByOtherRow
 * reads every other row of the task database and answers true on any read failure.
 */
#include "tasks/TargetNames.h"

#include <algorithm>
#include <filesystem>

#include "tasks/AVTask.h"
#include "tasks/ConversionComposer.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertingNode.h"
#include "tasks/TaskDatabase.h"

namespace vc::tasks {

namespace {

// weakly_canonical resolves the existing leading part of the path; when it fails, the absolute,
// lexically normalised name is used, and links are then left unresolved.
std::filesystem::path resolved(const std::string& name) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(name, ec);
  return ec ? std::filesystem::absolute(name, ec).lexically_normal() : path;
}

bool exists(const std::string& name) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link still counts as existing; an error
  // gives a status that does not exist, so false.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  // An empty name matches nothing, not even another empty name.
  if (a.empty() || b.empty()) return false;
  return a == b || resolved(a) == resolved(b);
}

bool TargetInQueue(const std::string& target, const TConvertingNode* queue) {
  if (!queue) return false;
  for (const auto& task : queue->Tasks())
    if (SameFile(task->Settings().TargetFile, target)) return true;
  return false;
}

std::string FreeTargetName(const std::string& target, const TConvertingNode* queue,
                           const std::vector<std::string>& alsoTaken) {
  // alsoTaken is compared as written: a batch builds all its names in one folder the same way,
  // and resolving every pair would cost a long batch seconds.
  const auto taken = [&](const std::string& name) {
    return exists(name) || TargetInQueue(name, queue) ||
           std::find(alsoTaken.begin(), alsoTaken.end(), name) != alsoTaken.end();
  };
  // An empty target is returned as it is, without any lookup.
  if (target.empty() || !taken(target)) return target;
  const std::filesystem::path path(target);
  // For "/v/clip.mkv" the stem is "/v/clip" and the extension ".mkv", so the loop tries "/v/clip
  // (2).mkv", "/v/clip (3).mkv" and so on, with no upper bound.
  const std::string stem = (path.parent_path() / path.stem()).string();
  const std::string extension = path.extension().string();
  for (int n = 2;; ++n) {
    const std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(candidate)) return candidate;
  }
}

std::vector<std::string> BatchTargetNames(const std::vector<std::string>& sources, const std::string& folder,
                                          const std::string& extension, const TConvertingNode* queue) {
  std::vector<std::string> targets;
  targets.reserve(sources.size());
  for (const std::string& source : sources)
    targets.push_back(FreeTargetName(MoveToFolder(folder, ReplaceExtension(source, extension)), queue, targets));
  return targets;
}

// The function-try-block turns an exception from Prepare or Step into true.
bool TargetNamedByOtherRow(const std::string& target, int64_t exceptId) try {
  auto rows = TaskDatabase().Connection().Prepare("select ConvertSettings from Conversions where ID <> ?");
  rows->BindInt(1, exceptId);
  while (rows->Step()) {
    // A row with no settings names no target and is skipped.
    if (rows->IsNull(0)) continue;
    TConversionSettings settings;
    try {
      settings.FromXml(rows->Text(0));
    } catch (const std::exception&) {
      return true;
    }
    if (SameFile(settings.TargetFile, target)) return true;
  }
  return false;
} catch (const std::exception&) {
  return true;
}

}  // namespace vc::tasks
