#pragma once
// velocast-cli convert with several sources, or a folder: one conversion per media file, each
// composed as a single one would be, run as a batch of queue tasks or saved as settings files.
#include <string>
#include <vector>

#include "tasks/ConversionComposer.h"

namespace vc::cli {

class TCliQueue;

struct TBatchRequest {
  std::vector<std::string> Sources;  // files and folders, absolute
  bool Recursive = false;            // a folder stands for its sub-folders' media files too
  std::string Folder;                // where the targets go; made when missing
  int Jobs = 0;                      // conversions at once; 0 = the configured limit
  std::string SaveSettings;          // the folder the settings files go to; empty to convert
  tasks::TConversionRequest Conversion;  // what every file shares; source and target are each file's
};

// Converts the batch (queue required) or saves its settings files (queue optional: its targets
// are then not taken). Returns the exit status: 0 when every file converted (or was saved).
int ConvertBatch(const TBatchRequest& request, TCliQueue* queue);

}  // namespace vc::cli
