#include "tasks/TrackChoice.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "media/FilterJoin.h"
#include "media/SourceTracks.h"
#include "profiles/AVFilter.h"
#include "profiles/SubtitleFilter.h"

namespace vc::tasks {

namespace {

// The subtitle filter's text for the source's own track, joined after the filters there are, so
// the subtitles are drawn last, over the picture the other filters made.
std::string withBurnedTrack(const std::string& filters, const std::string& sourceFile, int32_t track) {
  profiles::TSubtitleFilter burn;
  burn.SubtitleFile = sourceFile;
  burn.FontColor = 0xFFFFFF;  // white
  burn.Track = track;
  std::vector<std::string> items;
  if (!filters.empty()) {
    if (auto joined = media::SplitFilterJoin(filters))
      items = *joined;
    else
      items.push_back(filters);  // a hand-written text: one item
  }
  items.push_back(burn.GetFilterString());
  return profiles::JoinFilterStrings(items);
}

// The filter reads the track itself, long after the wizard or the terminal has gone: what it
// cannot draw is refused now, naming the file.
void checkBurnable(const std::string& sourceFile, int32_t track) {
  const media::TSourceTracks tracks = media::ListSourceTracks(sourceFile);
  const auto count = static_cast<int32_t>(tracks.Subtitles.size());
  if (track > count)
    throw base::EVelocastError(base::Format("%s has no subtitle track %d: it has %d", sourceFile.c_str(), track, count));
  const media::TSourceTrack& chosen = tracks.Subtitles[static_cast<size_t>(track - 1)];
  if (!chosen.Text)
    throw base::EVelocastError(base::Format("Subtitle track %d of %s holds pictures (%s); only text subtitles can be "
                                            "burned in",
                                            track, sourceFile.c_str(), chosen.Codec.c_str()));
}

}  // namespace

void ApplyTrackChoice(engine::TAVConvertOptions& options, const TTrackChoice& choice, const std::string& sourceFile) {
  if (choice.AudioTrack > 0) options.AudioTrack = choice.AudioTrack;
  const int32_t track = choice.SubtitleTrack > 0 ? choice.SubtitleTrack : 1;
  switch (choice.Subtitles) {
    case TSubtitleUse::AsProfile:
      break;
    case TSubtitleUse::Keep:
      options.SubtitleOptions.SubtitleDisable = false;
      options.SubtitleTrack = track;
      break;
    case TSubtitleUse::Burn:
      if (sourceFile.empty()) throw base::EVelocastError("Subtitles can be burned in only from a source file");
      checkBurnable(sourceFile, track);
      options.FilterOptions.VideoFilters = withBurnedTrack(options.FilterOptions.VideoFilters, sourceFile, track);
      options.SubtitleOptions.SubtitleDisable = true;
      options.SubtitleTrack = 0;
      break;
    case TSubtitleUse::LeaveOut:
      options.SubtitleOptions.SubtitleDisable = true;
      options.SubtitleTrack = 0;
      break;
  }
}

}  // namespace vc::tasks
