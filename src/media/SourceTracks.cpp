/*
 * Opens a media file, has the library read the stream info, and lists its audio and subtitle
 * streams as tracks numbered within their kind. DefaultTrackNumber then picks from one of those
 * lists.
 */
#include "media/SourceTracks.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "media/AVHandles.h"
#include "media/InputOpener.h"
#include "media/MediaLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vc::media {

namespace {

std::string tag(const AVStream& stream, const char* name) {
  const AVDictionaryEntry* entry = av_dict_get(stream.metadata, name, nullptr, 0);
  return entry ? entry->value : "";
}

// Never returns: the exception's message names the file and gives the library's text for the
// negative error code.
[[noreturn]] void refuse(const std::string& file, int code) {
  throw base::EVelocastError(base::Format("Cannot read the tracks of %s: %s", file.c_str(), ErrorText(code).c_str()));
}

}  // namespace

TSourceTracks ListSourceTracks(const std::string& file) {
  TMediaLibraryUse library;
  AVFormatContext* raw = nullptr;
  // On failure the library frees the context itself, so it is wrapped in TInputFormatPtr only
  // after a successful open.
  if (const int opened = avformat_open_input(&raw, FileUrl(file).c_str(), nullptr, nullptr); opened < 0)
    refuse(file, opened);
  TInputFormatPtr context(raw);
  // Matroska and MP4 name their tracks in the header; other formats need a look at the packets.
  if (const int found = avformat_find_stream_info(context.get(), nullptr); found < 0)
    refuse(file, found);
  TSourceTracks tracks;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream& stream = *context->streams[i];
    const AVCodecParameters& parameters = *stream.codecpar;
    // Video, data and attachment streams are skipped and use up no number.
    if (parameters.codec_type != AVMEDIA_TYPE_AUDIO && parameters.codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    std::vector<TSourceTrack>& kind = parameters.codec_type == AVMEDIA_TYPE_AUDIO ? tracks.Audio : tracks.Subtitles;
    TSourceTrack track;
    // For example, streams video, audio, subtitle, audio give audio tracks 1 and 2 and subtitle
    // track 1.
    track.Number = static_cast<int>(kind.size()) + 1;
    track.Language = tag(stream, "language");
    track.Codec = avcodec_get_name(parameters.codec_id);
    track.Channels = parameters.codec_type == AVMEDIA_TYPE_AUDIO ? parameters.ch_layout.nb_channels : 0;
    track.Title = tag(stream, "title");
    track.Default = stream.disposition & AV_DISPOSITION_DEFAULT;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id);
    // Text stays false when the codec has no descriptor.
    track.Text = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
    kind.push_back(std::move(track));
  }
  return tracks;
}

int DefaultTrackNumber(const std::vector<TSourceTrack>& tracks) {
  // When several tracks are marked default, the first one wins. Otherwise the first track's number
  // is used, and an empty list gives 0.
  for (const TSourceTrack& track : tracks)
    if (track.Default) return track.Number;
  return tracks.empty() ? 0 : tracks.front().Number;
}

}  // namespace vc::media
