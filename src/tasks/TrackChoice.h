#pragma once
// The user's choice of a source's audio and subtitle tracks, and how it becomes options: the
// chosen tracks for the engine, or a subtitle track burned into the picture through the subtitle
// filter.
#include <cstdint>
#include <string>

#include "engine/AVConvertOptions.h"

namespace vc::tasks {

enum class TSubtitleUse {
  AsProfile,  // as the profile has it (the catalogue's profiles leave subtitles out)
  Keep,       // the chosen track goes into the target as a subtitle track, where it takes one
  Burn,       // the chosen track is drawn into the picture
  LeaveOut,   // no subtitles
};

struct TTrackChoice {
  int32_t AudioTrack = 0;     // the source's audio track, counted from 1; 0: the engine's choice
  TSubtitleUse Subtitles = TSubtitleUse::AsProfile;
  int32_t SubtitleTrack = 0;  // the source's subtitle track, counted from 1, kept or burned; 0: the first

  bool Given() const { return AudioTrack > 0 || Subtitles != TSubtitleUse::AsProfile; }
};

// Puts choice into options (after the profile): the audio track, a kept subtitle track, the
// subtitle filter of a burned one reading sourceFile (joined after the filters already there), or
// subtitles switched off. Throws, naming the file, when a track is burned from no file, from a
// file without it or from a track of pictures.
void ApplyTrackChoice(engine::TAVConvertOptions& options, const TTrackChoice& choice, const std::string& sourceFile);

}  // namespace vc::tasks
