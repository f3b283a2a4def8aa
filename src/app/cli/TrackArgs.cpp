/*
 * Turns the track options into table entries that fill a TTrackRequest, then into a TTrackChoice
 * once the command line has been read. Each track number is taken from 1 to 999, and 0 stays as
 * not given.
 */
#include "app/cli/TrackArgs.h"

#include <cstdio>

namespace vc::cli {

std::vector<TCliOption> TrackOptions(TTrackRequest& request) {
  return {
      {{"--audio-track"}, "N", "the source's Nth audio track, counted from 1 (its default track)",
       FillNumber(request.AudioTrack, 1, 999, "a track number from 1")},
      {{"--subtitles-track"}, "N", "keep the Nth subtitle track, counted from 1, where the target takes subtitles",
       FillNumber(request.KeptSubtitles, 1, 999, "a track number from 1")},
      {{"--burn-subtitles"}, "N", "draw the Nth subtitle track, counted from 1, into the picture",
       FillNumber(request.BurnedSubtitles, 1, 999, "a track number from 1")},
  };
}

std::optional<tasks::TTrackChoice> TrackChoice(const TTrackRequest& request) {
  // A subtitle track is either kept or burned in, never both, so giving both options is refused.
  if (request.KeptSubtitles > 0 && request.BurnedSubtitles > 0) {
    std::fprintf(stderr, "--subtitles-track and --burn-subtitles exclude each other: a track is kept or burned in\n");
    return std::nullopt;
  }
  tasks::TTrackChoice choice;
  // The audio track is copied as it is, 0 when not given.
  choice.AudioTrack = request.AudioTrack;
  // With neither subtitle option given, the choice's subtitle fields keep their defaults.
  if (request.KeptSubtitles > 0) {
    choice.Subtitles = tasks::TSubtitleUse::Keep;
    choice.SubtitleTrack = request.KeptSubtitles;
  } else if (request.BurnedSubtitles > 0) {
    choice.Subtitles = tasks::TSubtitleUse::Burn;
    choice.SubtitleTrack = request.BurnedSubtitles;
  }
  return choice;
}

}  // namespace vc::cli
