#include "tasks/TrackChoice.h"

#include "base/Errors.h"
#include "media/FilterJoin.h"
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
