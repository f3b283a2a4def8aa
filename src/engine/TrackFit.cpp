/*
 * Answers what an output container can take of a source's tracks: it finds the nth stream of a
 * media type, counts streams of a type, decides whether a muxer stores a codec, and picks the text
 * subtitle codec a text subtitle is written as. TextSubtitleCodecFor builds on IsTextSubtitle and
 * ContainerTakes, and also requires an available encoder.
 */
#include "engine/TrackFit.h"

#include "base/Format.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vc::engine {

// n counts from 1: with audio at streams 1 and 4 and n = 2, seen reaches 2 at i = 4, which is
// returned; n of zero or below never matches and gives -1.
int NthStreamOfType(const AVFormatContext& context, AVMediaType type, int n) {
  int seen = 0;
  for (unsigned i = 0; i < context.nb_streams; ++i)
    if (context.streams[i]->codecpar->codec_type == type && ++seen == n) return static_cast<int>(i);
  return -1;
}

int CountStreamsOfType(const AVFormatContext& context, AVMediaType type) {
  int count = 0;
  for (unsigned i = 0; i < context.nb_streams; ++i) count += context.streams[i]->codecpar->codec_type == type;
  return count;
}

bool IsTextSubtitle(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
  return descriptor && descriptor->type == AVMEDIA_TYPE_SUBTITLE && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
}

bool ContainerTakes(const AVOutputFormat& format, AVCodecID codec) {
  // Below zero the muxer cannot tell; its own default codecs it surely takes, the rest not.
  const int answer = avformat_query_codec(&format, codec, FF_COMPLIANCE_NORMAL);
  // Positive means taken and zero means refused; only a negative answer falls back to the format's
  // default codecs.
  if (answer >= 0) return answer > 0;
  return codec == format.video_codec || codec == format.audio_codec || codec == format.subtitle_codec;
}

AVCodecID TextSubtitleCodecFor(const AVOutputFormat& format, AVCodecID source) {
  if (!IsTextSubtitle(source)) return AV_CODEC_ID_NONE;  // pictures do not become text
  // Keeping the source codec needs both the container's acceptance and an encoder; otherwise
  // candidates are tried in order, skipping NONE and picture codecs.
  if (ContainerTakes(format, source) && avcodec_find_encoder(source)) return source;
  // The container's default first; MP4 names none but takes mov_text.
  for (const AVCodecID text : {format.subtitle_codec, AV_CODEC_ID_MOV_TEXT, AV_CODEC_ID_ASS, AV_CODEC_ID_SUBRIP,
                               AV_CODEC_ID_WEBVTT})
    if (text != AV_CODEC_ID_NONE && IsTextSubtitle(text) && ContainerTakes(format, text) && avcodec_find_encoder(text))
      return text;
  return AV_CODEC_ID_NONE;
}

std::string TrackLabel(int fileIndex, const AVStream& stream) {
  // The parenthesis closes only at the return, after the optional language; without one the label
  // reads "#0:3 (dvd_subtitle)".
  std::string label = base::Format("#%d:%d (%s", fileIndex, stream.index, avcodec_get_name(stream.codecpar->codec_id));
  if (const AVDictionaryEntry* language = av_dict_get(stream.metadata, "language", nullptr, 0))
    label += std::string(", ") + language->value;
  return label + ")";
}

}  // namespace vc::engine
