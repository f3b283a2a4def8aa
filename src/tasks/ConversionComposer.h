#pragma once
// How a new conversion is composed from the user's choices, shared by the wizard's finish and
// velocast-cli convert: a plain request in, the complete settings of the conversion out.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/AVConvertOptions.h"
#include "media/DvdNav.h"
#include "media/DvdSources.h"
#include "profiles/AVProfile.h"
#include "profiles/FitSizes.h"
#include "tasks/ConversionSettings.h"
#include "tasks/TrackChoice.h"

namespace vc::tasks {

class TAVConfiguration;

// A chapter range of a DVD title, checked against the disc by whoever chose it.
struct TDvdTitleChoice {
  media::TDvdSource Source;  // the path the title is read from, and its volume label
  media::TDvdTitle Title;    // the title as the disc's scan lists it; Title.Number is 1-based
  int32_t Angle = 1;         // 1-based
  int32_t FirstChapter = 0;  // 1-based, inclusive
  int32_t LastChapter = 0;   // 1-based, inclusive
};

// What the user chose for one conversion. Fields left at their defaults mean "as the profile and
// the configuration have it".
struct TConversionRequest {
  std::string SourceFile;              // a media file; unused when Dvd is set
  std::optional<TDvdTitleChoice> Dvd;  // a DVD title in place of a file
  const profiles::TAVProfile* Profile = nullptr;  // not owned; required
  std::string VideoFilters;  // the joined filter text; empty for none
  double StartSeconds = 0;   // s, start of the part to convert
  double EndSeconds = 0;     // s, end of the part; 0 = to the source's end
  std::string TargetFile;
  int32_t CategoryId = 0;    // category the result is filed under; 0 = none chosen (the root)
  int ThreadCount = 0;       // codec threads; 0 = the configured count
  std::string InputFormat;   // forced input format name; empty = probed
  TTrackChoice Tracks;       // the audio and subtitle tracks; empty = as the profile has it
  profiles::TFitSize MaxSize = profiles::TFitSize::Source;  // the box the picture is fitted into
};

// The settings of the conversion request asks for: filters first, then the profile's options
// with the thread count, then the time range and the track choice. For a DVD title the title stream is opened last, so
// nothing fails after it exists; the conversion that reads it destroys it. Raises what the
// profile raises and the title stream's errors.
std::unique_ptr<TConversionSettings> ComposeConversion(const TConversionRequest& request,
                                                       const TAVConfiguration& configuration);

// Makes a stream of the chosen title's chapters in the stream table and returns the "stream:N"
// URL that reads it. The input that opens it destroys it when it closes. Raises the title
// stream's errors.
std::string OpenDvdTitleStream(const TDvdTitleChoice& choice);

// Everything from the last "." of the file-name part on is replaced by extension; without a "."
// there, extension is appended ("clip.avi" + ".3gp" = "clip.3gp", + "1.jpg" = "clip1.jpg").
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// folder with a separator added when missing, followed by the file-name part of path.
std::string MoveToFolder(const std::string& folder, const std::string& path);

// "%s_%d" of the volume label and the title number: the file name a DVD title's target is
// proposed under, before the profile's extension.
std::string DvdTargetName(const TDvdTitleChoice& choice);

// The configured codec thread count; 0 in the configuration means the processor count.
int ConfiguredThreadCount(const TAVConfiguration& configuration);

// Empties the input format, sets the configured thread count and lets the profile fill the rest.
// Raises what the profile raises.
void ApplyProfile(engine::TAVConvertOptions& options, const profiles::TAVProfile& profile,
                  const TAVConfiguration& configuration);
// The same with the process's configuration.
void ApplyProfile(engine::TAVConvertOptions& options, const profiles::TAVProfile& profile);

// The range marked in the preview, in seconds: StartTime from start; RecordingTime the length
// when end is above 0, otherwise left as it is (no limit for a new option set).
void ApplyTimeRange(engine::TAVConvertOptions& options, double startSeconds, double endSeconds);

}  // namespace vc::tasks
