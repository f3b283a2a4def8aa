#pragma once
// How a video stream's pictures are meant to be shown: phones store portrait recordings sideways
// and say so in a display matrix (or, in older files, a "rotate" tag). The engine and the preview
// turn such pictures upright with head filters, so every size decision sees the upright picture.
#include <cstdint>
#include <vector>

#include "media/FilterGraphBuilder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace vc::media {

// What turns a decoded picture upright: first a turn clockwise, then, for a mirrored matrix, a
// flip left to right.
struct TOrientation {
  int Turn = 0;           // degrees clockwise: 0, 90, 180 or 270
  bool Mirrored = false;  // flipped horizontally after the turn

  bool Upright() const { return Turn == 0 && !Mirrored; }
  // Width and height trade places.
  bool QuarterTurn() const { return Turn == 90 || Turn == 270; }
  bool operator==(const TOrientation&) const = default;
};

// The orientation a display matrix (libavutil's 3x3, 16.16 fixed point) describes, to the nearest
// quarter turn; a singular matrix shows the picture as it is.
TOrientation MatrixOrientation(const int32_t matrix[9]);

// The stream's orientation: its display matrix, else its "rotate" tag (degrees clockwise), else
// upright.
TOrientation StreamOrientation(const AVStream& stream);

// The head filters that turn pictures of this orientation upright, in order; none when upright.
std::vector<THeadFilter> OrientationFilters(const TOrientation& orientation);

// A stream copy keeps the source's display matrix, so players turn the copied pictures as they
// turned the source's. False when there is no memory for it.
bool CopyDisplayMatrix(const AVStream& from, AVStream& to);

}  // namespace vc::media
