/*
 * Turns a list of source names into the files a batch converts. ExpandSources walks the names in
 * order and replaces each folder by the sorted media files MediaFilesIn finds in it. It drops any
 * file whose resolved path was already taken, keeping the first spelling met. HasMediaExtension
 * decides by extension alone which files count.
 */
#include "tasks/BatchSources.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "base/Format.h"

namespace vc::tasks {

namespace {

namespace fs = std::filesystem;

// What phones, cameras, recorders, rippers and music collections leave behind.
constexpr std::string_view kMediaExtensions[] = {
    ".3g2", ".3gp", ".aac",  ".ac3",  ".aif", ".aiff", ".amr", ".ape", ".asf",  ".avi", ".divx", ".dv",
    ".f4v", ".flac", ".flv", ".m2t",  ".m2ts", ".m2v", ".m4a", ".m4v", ".mka", ".mkv", ".mov",  ".mp2",
    ".mp3", ".mp4", ".mpeg", ".mpg", ".mts",  ".mxf", ".oga", ".ogg", ".ogv",  ".opus", ".rm",  ".rmvb",
    ".ts",  ".vob", ".wav",  ".weba", ".webm", ".wma", ".wmv", ".wv", ".y4m", ".mjpeg"};

// The name links and "." / ".." resolved, so that one file named two ways is seen once.
std::string resolved(const std::string& name) {
  std::error_code ec;
  // weakly_canonical also accepts a path whose tail does not exist; on any error the name is kept
  // as given and compared by its spelling.
  const fs::path path = fs::weakly_canonical(name, ec);
  return ec ? name : path.string();
}

bool isFolder(const std::string& name) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable name count as not a folder, so
  // ExpandSources keeps it as a file.
  return fs::is_directory(name, ec);
}

}  // namespace

bool HasMediaExtension(const std::string& file) {
  // extension() includes the dot and is empty for a name like ".mp3" that only starts with one, so
  // such files never match; "Clip.MP4" gives ".mp4" and does.
  const std::string extension = base::LowerCase(fs::path(file).extension().string());
  return std::find(std::begin(kMediaExtensions), std::end(kMediaExtensions), extension) != std::end(kMediaExtensions);
}

std::vector<std::string> MediaFilesIn(const std::string& folder, bool recursive) {
  std::vector<std::string> files;
  const auto take = [&](const fs::directory_entry& entry) {
    std::error_code ec;
    if (entry.is_regular_file(ec) && HasMediaExtension(entry.path().string())) files.push_back(entry.path().string());
  };
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  if (recursive) {
    // The walk stops at the first iteration error, keeping what was gathered so far; sub-folders
    // without permission are skipped instead.
    for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  } else {
    for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> ExpandSources(const std::vector<std::string>& names, bool recursive) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  const auto add = [&](const std::string& file) {
    if (seen.insert(resolved(file)).second) files.push_back(file);
  };
  for (const std::string& name : names) {
    if (!isFolder(name)) {
      add(name);
      continue;
    }
    for (const std::string& file : MediaFilesIn(name, recursive)) add(file);
  }
  return files;
}

}  // namespace vc::tasks
