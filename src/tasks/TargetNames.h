#pragma once
// Which target names are free. A conversion never replaces a user's file unasked and two tasks
// never write one file: the wizard and velocast-cli convert propose free names and check the
// names the user gave with these.
#include <cstdint>
#include <string>
#include <vector>

namespace vc::tasks {

class TConvertingNode;

// Whether a and b name the same file: relative names are taken from the current folder, and
// ".", ".." and links of the folders that exist are resolved.
bool SameFile(const std::string& a, const std::string& b);

// Whether a task of the queue (waiting, running, paused or stopped) writes target; false without
// a queue.
bool TargetInQueue(const std::string& target, const TConvertingNode* queue);

// The first of "clip.mkv", "clip (2).mkv", "clip (3).mkv" … that names no existing file, no
// target of the queue's tasks and none of alsoTaken (names given out but not yet in the queue,
// compared as written).
std::string FreeTargetName(const std::string& target, const TConvertingNode* queue = nullptr,
                           const std::vector<std::string>& alsoTaken = {});

// The targets of a batch, one per source in order: the source's base name with extension in
// folder, each free (FreeTargetName) and none the same as another of the batch, so that
// "a/clip.avi" and "b/clip.mp4" become "clip.mkv" and "clip (2).mkv".
std::vector<std::string> BatchTargetNames(const std::vector<std::string>& sources, const std::string& folder,
                                          const std::string& extension, const TConvertingNode* queue);

// Whether a row of the task database other than the one of exceptId names target as its target
// file. A row whose settings cannot be read, or a database that cannot be read, counts as naming
// it: doubt keeps the file.
bool TargetNamedByOtherRow(const std::string& target, int64_t exceptId);

}  // namespace vc::tasks
