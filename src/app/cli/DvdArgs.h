#pragma once
// The DVD title options velocast-cli convert and snapshot share:
//   --dvd PATH --title N [--chapters A-B] [--angle K]
// PATH is a drive's mount point, a VIDEO_TS folder or an ISO image. Reading the options and
// checking them against the disc are two steps, so a command can report its usage before it
// opens anything.
#include <cstddef>
#include <optional>
#include <string>

#include "app/cli/CliCommands.h"
#include "media/DvdSources.h"

namespace vc::cli {

struct TDvdRequest {
  std::string Dvd;       // empty: no DVD option was given
  int Title = 0;         // 0: not given
  int FirstChapter = 0;  // 0 = the title's first
  int LastChapter = 0;   // 0 = the title's last
  int Angle = 1;
  bool Given() const { return !Dvd.empty(); }
};

enum class TDvdArg {
  None,     // args[i] is not a DVD option
  Taken,    // the option and its value went into the request; i is on the value
  Invalid,  // the value is missing or malformed; a message went to stderr
};

// Reads the DVD option at args[i] with its value.
TDvdArg TakeDvdOption(const TArgs& args, size_t& i, TDvdRequest& request);

// A title and chapter range checked against the disc.
struct TDvdChoice {
  media::TDvdSource Source;
  int Title = 0;
  int FirstChapter = 0;  // 1-based, inclusive
  int LastChapter = 0;
  int Angle = 1;
};

// Looks the request up on the disc; nothing (after a message on stderr) when the path holds no
// DVD-Video or the title, chapters or angle are not on it.
std::optional<TDvdChoice> ChooseDvdTitle(const TDvdRequest& request);

// Makes the choice's title stream and returns the "stream:N" URL that reads it.
std::string OpenDvdTitle(const TDvdChoice& choice);

}  // namespace vc::cli
