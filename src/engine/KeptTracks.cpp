// The tracks an output file takes when the options choose them: the user's audio and subtitle
// track, every other audio track and text subtitle (KeepTracks 1), or every stream the container
// takes, copied, with the source's metadata (KeepTracks 2). Decided while the output streams are
// made, since a stream cannot be taken out of a muxer once it is there.
#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/Conversion.h"
#include "engine/TrackFit.h"

namespace vc::engine {

using base::EVelocastError;
using base::Format;

namespace {

const char* kindName(AVMediaType type) { return type == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle"; }

std::string containerName(const AVOutputFormat& format) {
  return format.long_name ? format.long_name : format.name;
}

}  // namespace

// Any stream map turns the choice of tracks off, even when KeepTracks or a track number is set.
bool TConversion::tracksChosen() const {
  // Stream maps pair every stream themselves.
  if (!FStreamMaps.empty()) return false;
  return FOptions.KeepTracks > 0 || FOptions.AudioTrack > 0 || FOptions.SubtitleTrack > 0;
}

// The global index is the stream count of all earlier input files plus the stream's own index.
// With inputs of 3 and 2 streams, file 1 stream 0 is global 3.
int TConversion::globalStreamIndex(int file, int stream) const {
  int first = 0;
  for (int f = 0; f < file; ++f) first += static_cast<int>(FInputFiles[static_cast<size_t>(f)]->Context()->nb_streams);
  return first + stream;
}

// Undoes globalStreamIndex by subtracting each file's stream count until the index falls inside a
// file. file, when given, receives that file's position. An index past the last stream throws.
const AVStream& TConversion::sourceStream(int global, int* file) const {
  for (size_t f = 0; f < FInputFiles.size(); ++f) {
    const AVFormatContext& context = *FInputFiles[f]->Context();
    if (global < static_cast<int>(context.nb_streams)) {
      if (file) *file = static_cast<int>(f);
      return *context.streams[global];
    }
    global -= static_cast<int>(context.nb_streams);
  }
  throw EVelocastError("no such input stream");
}

int TConversion::chosenSource(AVMediaType type) const {
  // Track numbers count from 1 within their kind. Zero or less means no choice, and kinds other
  // than audio and subtitle never have one.
  const int track = type == AVMEDIA_TYPE_AUDIO ? FOptions.AudioTrack : type == AVMEDIA_TYPE_SUBTITLE ? FOptions.SubtitleTrack : 0;
  if (track <= 0 || FInputFiles.empty()) return -1;
  // A chosen track is looked for in the first input file only.
  const AVFormatContext& context = *FInputFiles.front()->Context();
  const int stream = NthStreamOfType(context, type, track);
  // A number past the kind's count is an error naming the real count; there is no fallback to
  // another track.
  if (stream < 0)
    throw EVelocastError(Format("%s has no %s track %d: it has %d", FInputNames[0].c_str(), kindName(type), track,
                                CountStreamsOfType(context, type)));
  return globalStreamIndex(0, stream);
}

int TConversion::mainSource(AVMediaType type) const {
  // A chosen track wins. Otherwise each file in turn offers its best stream of the kind, or its
  // first stream of the kind that is not discarded. -1 means no input has one.
  if (const int chosen = chosenSource(type); chosen >= 0) return chosen;
  for (size_t f = 0; f < FInputFiles.size(); ++f) {
    AVFormatContext* context = FInputFiles[f]->Context();
    const int best = av_find_best_stream(context, type, -1, -1, nullptr, 0);
    if (best >= 0 && context->streams[best]->discard != AVDISCARD_ALL) return globalStreamIndex(static_cast<int>(f), best);
    for (unsigned s = 0; s < context->nb_streams; ++s)
      if (context->streams[s]->codecpar->codec_type == type && context->streams[s]->discard != AVDISCARD_ALL)
        return globalStreamIndex(static_cast<int>(f), static_cast<int>(s));
  }
  return -1;
}

bool TConversion::copiesSubtitle(AVCodecID codec) const {
  // A remux copies; pictures cannot become text, so they are copied where the container takes them.
  return (FOptions.KeepTracks >= 2 || !IsTextSubtitle(codec)) && ContainerTakes(*FOutputFormat, codec);
}

bool TConversion::subtitleFits(int fileIndex) {
  const TSubtitleOptions& subtitle = FOptions.SubtitleOptions;
  // The options' own way; without a choice of tracks a subtitle without one fails as it always has.
  if (subtitle.SubtitleStreamCopy || !subtitle.SubtitleCodecName.empty() || !tracksChosen()) return true;
  const int source = mainSource(AVMEDIA_TYPE_SUBTITLE);
  // With no subtitle source at all, nothing is left out here.
  if (source < 0) return true;
  int file = 0;
  const AVStream& stream = sourceStream(source, &file);
  const AVCodecID codec = stream.codecpar->codec_id;
  // The subtitle fits when it is copied or can be converted to the container's text codec.
  // Otherwise the warning below is logged and false drops the file's subtitle stream.
  if (copiesSubtitle(codec)) return true;
  if (TextSubtitleCodecFor(*FOutputFormat, codec) != AV_CODEC_ID_NONE) return true;
  FHost.EngineLog(AV_LOG_WARNING, Format("Subtitle track %s is left out of %s: %s cannot take it",
                                         TrackLabel(file, stream).c_str(), FOutputNames[fileIndex].c_str(),
                                         containerName(*FOutputFormat).c_str()));
  return false;
}

void TConversion::addKeptTracks(TOutputFile& file, int fileIndex, bool useSubtitle) {
  int streamCount = 0;
  for (const auto& input : FInputFiles) streamCount += static_cast<int>(input->Context()->nb_streams);
  // One flag per global stream index across all inputs. A set flag keeps that source from being
  // added a second time below.
  std::vector<bool> taken(static_cast<size_t>(streamCount));
  for (auto& output : FOutputStreams) {
    if (output->FileIndex != fileIndex) continue;
    // Streams made without a source are paired here with the main source of their kind, which
    // fixes the pairing before any kept track is looked at.
    if (output->SourceIndex < 0) output->SourceIndex = mainSource(output->Type);
    if (output->SourceIndex >= 0) taken[static_cast<size_t>(output->SourceIndex)] = true;
  }
  // The main subtitle is marked taken up front so the loop skips it. Its stream is made when the
  // loop reaches the subtitle kind.
  const int mainSubtitle = useSubtitle ? mainSource(AVMEDIA_TYPE_SUBTITLE) : -1;
  if (mainSubtitle >= 0) taken[static_cast<size_t>(mainSubtitle)] = true;
  const int keep = FOptions.KeepTracks;
  AVFormatContext* muxer = file.Context.get();
  // Existing muxer keys are not overwritten. The options' metadata, set afterwards in
  // openOutputFile with flag 0, overrides these.
  if (keep >= 2 && !FInputFiles.empty())
    av_dict_copy(&muxer->metadata, FInputFiles.front()->Context()->metadata, AV_DICT_DONT_OVERWRITE);

  // Kind by kind, the chosen track first and the others in the source's order.
  for (const AVMediaType kind : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE, AVMEDIA_TYPE_UNKNOWN}) {
    // Made here so the main subtitle stream comes before the other subtitle tracks. With
    // KeepTracks 0, this line is all the loop does.
    if (kind == AVMEDIA_TYPE_SUBTITLE && useSubtitle) newSubtitleStream(file, fileIndex, mainSubtitle);
    if (keep <= 0) continue;
    for (int global = 0; global < streamCount; ++global) {
      int inputFile = 0;
      const AVStream& stream = sourceStream(global, &inputFile);
      const AVMediaType type = stream.codecpar->codec_type;
      const bool known = type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE;
      // Streams of any kind other than video, audio or subtitle are gathered in the last pass, the
      // AVMEDIA_TYPE_UNKNOWN one. Taken and discarded streams are skipped in every pass.
      if ((known ? type != kind : kind != AVMEDIA_TYPE_UNKNOWN) || taken[static_cast<size_t>(global)] ||
          stream.discard == AVDISCARD_ALL)
        continue;
      // An empty reason means a stream was added. Any other reason is logged and the track is left
      // out.
      const std::string reason = addKeptTrack(file, fileIndex, global, stream);
      if (!reason.empty())
        FHost.EngineLog(AV_LOG_WARNING, Format("Track %s is left out of %s: %s", TrackLabel(inputFile, stream).c_str(),
                                               FOutputNames[fileIndex].c_str(), reason.c_str()));
    }
  }
}

std::string TConversion::addKeptTrack(TOutputFile& file, int fileIndex, int source, const AVStream& stream) {
  const AVMediaType type = stream.codecpar->codec_type;
  const AVCodecID codec = stream.codecpar->codec_id;
  const bool picture = stream.disposition & AV_DISPOSITION_ATTACHED_PIC;
  const bool asText = type == AVMEDIA_TYPE_SUBTITLE && TextSubtitleCodecFor(*FOutputFormat, codec) != AV_CODEC_ID_NONE;
  // KeepTracks 1 keeps only audio, encoded as the main audio is, and subtitles the container takes
  // as text.
  if (FOptions.KeepTracks == 1) {
    // Other audio tracks are encoded as the first one is; without a first one the target has no sound.
    const bool soundTarget = std::any_of(FOutputStreams.begin(), FOutputStreams.end(), [&](const auto& output) {
      return output->FileIndex == fileIndex && output->Type == AVMEDIA_TYPE_AUDIO;
    });
    if (type == AVMEDIA_TYPE_AUDIO && !soundTarget)
      return "the target takes no sound";
    else if (type == AVMEDIA_TYPE_AUDIO)
      newAudioStream(file, fileIndex, true);
    else if (asText)
      newSubtitleStream(file, fileIndex, source, true);
    else if (type == AVMEDIA_TYPE_SUBTITLE)
      return containerName(*FOutputFormat) + " takes no such subtitle as text";
    else
      return "only audio and text subtitle tracks are kept";
  } else if ((type == AVMEDIA_TYPE_VIDEO && !picture) || type == AVMEDIA_TYPE_AUDIO) {
    if (!ContainerTakes(*FOutputFormat, codec)) return containerName(*FOutputFormat) + " cannot take it";
    // KeepTracks 2 copies video (not cover pictures) and audio, provided the container takes the
    // codec.
    newStream(file, fileIndex, type, base::TStrings(), true, "", FOutputNames[fileIndex], 0);
  } else if (type == AVMEDIA_TYPE_SUBTITLE) {
    // A subtitle the container cannot take as it is still gets a stream when it can be converted
    // to the container's text format.
    if (!ContainerTakes(*FOutputFormat, codec) && !asText) return containerName(*FOutputFormat) + " cannot take it";
    newSubtitleStream(file, fileIndex, source, true);
  } else {
    return picture ? "cover pictures are not copied" : "only video, audio and subtitle tracks are copied";
  }
  // Every branch that reaches here has pushed a stream, so back() is the one just made. Pairing it
  // with source keeps mainSource from choosing another.
  FOutputStreams.back()->SourceIndex = source;
  return "";
}

}  // namespace vc::engine
