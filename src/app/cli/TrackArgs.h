#pragma once
// The track options of velocast-cli convert:
//   --audio-track N      the source's Nth audio track
//   --subtitles-track N  keep the Nth subtitle track in the target, where it takes one
//   --burn-subtitles N   draw the Nth subtitle track into the picture
// N counts the tracks of that kind from 1, in the order of the source file.
#include <optional>
#include <vector>

#include "app/cli/CliOptions.h"
#include "tasks/TrackChoice.h"

namespace vc::cli {

struct TTrackRequest {
  int32_t AudioTrack = 0;     // 0: not given
  int32_t KeptSubtitles = 0;  // 0: not given
  int32_t BurnedSubtitles = 0;
};

// The table entries of the track options, filling request.
std::vector<TCliOption> TrackOptions(TTrackRequest& request);

// The choice the options make; nothing (after a message on stderr) when they contradict each other.
std::optional<tasks::TTrackChoice> TrackChoice(const TTrackRequest& request);

}  // namespace vc::cli
