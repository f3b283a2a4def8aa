#pragma once
// What a container takes of a source's tracks: counting and finding tracks of a kind, whether a
// codec can be copied into a container, and which text subtitle format a text subtitle becomes.
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vc::engine {

// The stream index of the nth (from 1) stream of type in context; -1 when there are fewer.
int NthStreamOfType(const AVFormatContext& context, AVMediaType type, int n);
int CountStreamsOfType(const AVFormatContext& context, AVMediaType type);

// A subtitle codec of text (SubRip, ASS, mov_text, WebVTT...) rather than pictures.
bool IsTextSubtitle(AVCodecID codec);

// The container stores packets of codec as they are.
bool ContainerTakes(const AVOutputFormat& format, AVCodecID codec);

// The text subtitle codec a text subtitle of codec source is written as in format: its own when
// the container takes it and the library encodes it (SubRip stays SubRip in Matroska), else the
// container's own text format (mov_text for MP4); AV_CODEC_ID_NONE for a subtitle of pictures or
// a container without a text format.
AVCodecID TextSubtitleCodecFor(const AVOutputFormat& format, AVCodecID source);

// "#0:3 (dvd_subtitle, fra)": a source stream as the log names it.
std::string TrackLabel(int fileIndex, const AVStream& stream);

}  // namespace vc::engine
