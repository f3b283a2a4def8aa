#pragma once
// Which files a batch converts: the files named, and for a folder the media files in it,
// recognised by their extension (video and audio; pictures and everything else stay out).
// Shared by the desktop's multi-file drop and velocast-cli convert with several sources.
#include <string>
#include <vector>

namespace vc::tasks {

// Whether the file's extension is one of a video or audio file, ignoring case.
bool HasMediaExtension(const std::string& file);

// The media files in folder, sorted by path; its sub-folders' too when recursive. A folder that
// cannot be read gives what was read of it.
std::vector<std::string> MediaFilesIn(const std::string& folder, bool recursive);

// names in the order given, each folder replaced by MediaFilesIn(folder, recursive), a file
// named twice (also through a folder) kept once. A name that is neither a file nor a folder is
// kept as it is: the caller reports it.
std::vector<std::string> ExpandSources(const std::vector<std::string>& names, bool recursive);

}  // namespace vc::tasks
