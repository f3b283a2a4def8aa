#pragma once
// The DVD title options velocast-cli convert and snapshot share:
//   --dvd PATH --title N [--chapters A-B] [--angle K]
// PATH is a drive's mount point, a VIDEO_TS folder or an ISO image. Reading the options and
// checking them against the disc are two steps, so a command can report its usage before it
// opens anything.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "media/DvdSources.h"
#include "tasks/ConversionComposer.h"

namespace vc::cli {

struct TDvdRequest {
  std::string Dvd;       // empty: no DVD option was given
  int32_t Title = 0;         // 0: not given
  int32_t FirstChapter = 0;  // 0 = the title's first
  int32_t LastChapter = 0;   // 0 = the title's last
  int32_t Angle = 1;
  bool Given() const { return !Dvd.empty(); }
};

// The table entries of the DVD options, filling request.
std::vector<TCliOption> DvdOptions(TDvdRequest& request);

// A title and chapter range checked against the disc.
using TDvdChoice = tasks::TDvdTitleChoice;

// Looks the request up on the disc; nothing (after a message on stderr) when the path holds no
// DVD-Video or the title, chapters or angle are not on it.
std::optional<TDvdChoice> ChooseDvdTitle(const TDvdRequest& request);

}  // namespace vc::cli
