/*
 * Composes a conversion's settings from a request. ComposeConversion copies the target and
 * profile, then lays the request's filters, the profile's options and the request's own overrides
 * onto the engine options, and sets the source last. The helpers are also used alone: ApplyProfile
 * resets input format and thread count before the profile fills in the rest, ApplyTimeRange turns
 * seconds into the options' units, and the path helpers derive target names.
 */
#include "tasks/ConversionComposer.h"

#include <cmath>

#include "base/Errors.h"
#include "base/Format.h"
#include "media/DvdStream.h"
#include "media/StreamTable.h"
#include "tasks/AVConfiguration.h"
#include "tasks/RunSlots.h"

namespace vc::tasks {

namespace {

// Fills the DVD fields and points SourceFile at a new stream of the title. The stream belongs to
// the conversion from here on: its input destroys it when it closes.
void fillDvdSource(const TDvdTitleChoice& choice, TConversionSettings& settings) {
  settings.SourceType = TAVSourceType::stDvd;
  settings.DvdDriver = choice.Source.Path;
  settings.DvdVolume = choice.Source.Label;
  settings.DvdTitle = choice.Title.Number;
  settings.DvdChapter = choice.FirstChapter;
  settings.DvdThrough = choice.LastChapter;
  settings.DvdAngle = choice.Angle;
  settings.SourceFile = OpenDvdTitleStream(choice);
}

}  // namespace

std::unique_ptr<TConversionSettings> ComposeConversion(const TConversionRequest& request,
                                                       const TAVConfiguration& configuration) {
  VC_ASSERT(request.Profile != nullptr);
  auto settings = std::make_unique<TConversionSettings>();
  settings->TargetFile = request.TargetFile;
  settings->Profile = request.Profile->Description;
  settings->CategoryId = request.CategoryId;

  engine::TAVConvertOptions& options = settings->ConvertOptions;
  options.RecordingTime = INT64_MAX;  // no limit until a range is given
  // The filters before the profile: no profile touches them, and the wizard has always set them so.
  options.FilterOptions.VideoFilters = request.VideoFilters;
  ApplyProfile(options, *request.Profile, configuration);
  // This comes after ApplyProfile, which has just set the configured count and cleared the input
  // format, so the request's own thread count and format win over both.
  if (request.ThreadCount > 0) options.ThreadCount = request.ThreadCount;
  // Source leaves the profile's picture size untouched; any other box is fitted after the profile
  // so that it overrides it.
  if (request.MaxSize != profiles::TFitSize::Source) profiles::ApplyFitSize(options, request.MaxSize);
  if (!request.InputFormat.empty()) options.InputFormat = request.InputFormat;
  ApplyTimeRange(options, request.StartSeconds, request.EndSeconds);
  // For a DVD title the source file name is passed empty, since SourceFile is not used then.
  ApplyTrackChoice(options, request.Tracks, request.Dvd ? std::string() : request.SourceFile);

  // The source last: a DVD title's stream is made here, and nothing may fail after it.
  if (request.Dvd) {
    fillDvdSource(*request.Dvd, *settings);
  } else {
    settings->SourceType = TAVSourceType::stFile;
    settings->SourceFile = request.SourceFile;
  }
  return settings;
}

std::string OpenDvdTitleStream(const TDvdTitleChoice& choice) {
  auto stream = std::make_unique<media::TDvdStream>(choice.Title, choice.Angle, choice.FirstChapter,
                                                    choice.LastChapter);
  // The stream is moved into the stream table; the returned URL names the entry Add gave it.
  return media::StreamUrl(media::StreamTable().Add(std::move(stream)));
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  // Only '/' separates folders here. For "dir.v2/clip", nameStart is 7 and the dot at 3 lies
  // before it, so the extension is appended.
  const size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return path + extension;
  return path.substr(0, dot) + extension;
}

std::string MoveToFolder(const std::string& folder, const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // An empty folder gives the bare file name.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string DvdTargetName(const TDvdTitleChoice& choice) {
  return base::Format("%s_%d", choice.Source.Label.c_str(), choice.Title.Number);
}

int ConfiguredThreadCount(const TAVConfiguration& configuration) {
  const int configured = configuration.PerformanceOptions.ThreadCount;
  // Any value of 0 or below falls back to the processor count.
  return configured > 0 ? configured : ProcessorCount();
}

void ApplyProfile(engine::TAVConvertOptions& options, const profiles::TAVProfile& profile,
                  const TAVConfiguration& configuration) {
  options.InputFormat.clear();
  options.ThreadCount = ConfiguredThreadCount(configuration);
  profile.Apply(options);
}

void ApplyProfile(engine::TAVConvertOptions& options, const profiles::TAVProfile& profile) {
  ApplyProfile(options, profile, Configuration());
}

void ApplyTimeRange(engine::TAVConvertOptions& options, double startSeconds, double endSeconds) {
  // Seconds are multiplied by 1000000 and rounded: start 1.5 and end 4 give StartTime 1500000 and
  // RecordingTime 2500000.
  options.StartTime = std::llround(startSeconds * 1000000);
  if (endSeconds > 0) options.RecordingTime = std::llround((endSeconds - startSeconds) * 1000000);
}

}  // namespace vc::tasks
