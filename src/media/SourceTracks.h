#pragma once
// The audio and subtitle tracks of a media file as the user chooses among them: numbered from 1
// within their kind, in the file's order (the numbers the conversion options count by).
#include <string>
#include <vector>

namespace vc::media {

struct TSourceTrack {
  int Number = 0;        // from 1, among the file's tracks of its kind
  std::string Language;  // as the file names it ("eng"); empty when it names none
  std::string Codec;     // the codec's short name ("ac3", "subrip")
  int Channels = 0;      // audio only
  std::string Title;
  bool Default = false;  // the file marks it as the track to play
  bool Text = false;     // a subtitle of text, not of pictures
};

struct TSourceTracks {
  std::vector<TSourceTrack> Audio;
  std::vector<TSourceTrack> Subtitles;
};

// Reads the tracks of file. Throws EVelocastError naming the file when it cannot be read.
TSourceTracks ListSourceTracks(const std::string& file);

// The number of the track played unless another is chosen: the default one, else the first; 0
// for none.
int DefaultTrackNumber(const std::vector<TSourceTrack>& tracks);

}  // namespace vc::media
