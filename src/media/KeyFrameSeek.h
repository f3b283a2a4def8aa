#pragma once
// Seeking an input so that decoding can begin at or before a time. Inputs with an index land on
// a key frame at or before it; program and transport streams carry no index, and their demuxers
// land on whatever picture lies before the time, from which decoding could only start at the
// next key frame, after it. This seek looks at the video packets up to the first key frame and
// goes further back when that lies after the time.
#include <cstdint>

#include "media/InputOpener.h"

namespace vc::media {

// Seeks input to the key frame of video (its stream; null: the input has no video to look at) at
// or before timestamp (µs, as the container counts), going back one, two, four, up to sixteen
// seconds, never before earliest (µs). The packets read to find the key frame are kept in
// input.ReadAhead, which ReadInputPacket gives first, so nothing is lost. Returns the library's
// result of the last seek: negative when the input cannot seek there.
int SeekInputToKeyFrame(TOpenedInput& input, const AVStream* video, int64_t timestamp, int64_t earliest);

// The input's first video stream that is not a cover picture; null when there is none.
const AVStream* FirstVideoStream(const AVFormatContext& context);

}  // namespace vc::media
