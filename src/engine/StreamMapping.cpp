// Pairing output streams with their sources, preparing copy and re-encoding, opening the codecs,
// chapters and headers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/AudioPath.h"
#include "engine/Conversion.h"
#include "engine/InterlaceFilters.h"
#include "engine/OutputGeometry.h"
#include "engine/TwoPassLog.h"
#include "engine/VideoPath.h"
#include "media/AmrNbFrameEncoder.h"
#include "media/ColourFilters.h"
#include "media/MediaLog.h"
#include "media/PictureOrientation.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
}

namespace vc::engine {

using base::EVelocastError;
using base::Format;

namespace {

// Disc and DV muxers take only the frame sizes their standards mandate, and the H.263 encoder
// (unlike H.263+) only its five picture formats.
bool mandatesFrameSize(const AVOutputFormat& muxer, const AVCodec* codec) {
  // A null codec is allowed here; then only the muxer's name decides.
  if (codec && codec->id == AV_CODEC_ID_H263) return true;
  // Only these exact muxer names match; a muxer of any other name, related or not, gives false
  // unless the codec is H.263.
  for (const char* name : {"vcd", "svcd", "dvd", "vob", "dv"})
    if (std::strcmp(muxer.name, name) == 0) return true;
  return false;
}

// What decides the picture's size: the source stream's pictures as decoded, the size the options
// ask for (set on the encoder when they ask for one), the box and the encoder's multiples.
TGeometryRequest geometryRequest(const TVideoOptions& video, const AVCodecContext& encoder, const AVCodec* codec,
                                 const TVideoInput& source, const AVOutputFormat& muxer, bool quarterTurn) {
  TGeometryRequest request;
  request.SourceWidth = source.Width;
  request.SourceHeight = source.Height;
  // The display shape is known only when both terms of the sample aspect are positive and the
  // height is not zero; otherwise SourceAspect stays 0, which the geometry reads as square pixels.
  // Example: 720x576 with 16:15 gives 16/15 * 720 / 576 = 1.333.
  if (source.SampleAspect.num > 0 && source.SampleAspect.den > 0 && source.Height > 0)
    request.SourceAspect = av_q2d(source.SampleAspect) * source.Width / source.Height;
  request.QuarterTurn = quarterTurn;
  // The frame size is read from the encoder, not from the options, and only when the options ask
  // for one; if they name just one side, both encoder sides are passed. With neither named both
  // stay 0 and the geometry keeps the upright source's size.
  if (video.FrameWidth != 0 || video.FrameHeight != 0) {
    request.FrameWidth = encoder.width;
    request.FrameHeight = encoder.height;
  }
  // Passed as given; ComputeOutputGeometry applies the box only when both sides are positive.
  request.MaxWidth = video.MaxFrameWidth;
  request.MaxHeight = video.MaxFrameHeight;
  request.FixedFrame = mandatesFrameSize(muxer, codec);
  // The multiples depend on the encoder's pixel format, so pix_fmt must be settled before this is
  // called (prepareEncoding refuses AV_PIX_FMT_NONE first).
  const TSizeMultiples multiples = EncoderSizeMultiples(codec, encoder.pix_fmt);
  request.WidthMultiple = multiples.Width;
  request.HeightMultiple = multiples.Height;
  return request;
}

// The colour filters of a re-encoded video stream; the encoder is tagged with the colour they
// give, before it opens and writes its headers.
// height: the output pictures' (pixels), which picks the target's matrix by size class.
media::TColourPlan planColour(AVCodecContext& encoder, const AVCodecParameters& in, int height) {
  // Of the target only the range comes from the encoder; the plan decides its other colour tags.
  const media::TColourPicture source{in.height, static_cast<AVPixelFormat>(in.format), media::ColourTagsOf(in)};
  const media::TColourPicture target{height, encoder.pix_fmt, {.Range = encoder.color_range}};
  media::TColourPlan plan = media::PlanColour(source, target);
  // The encoder carries the plan's output tags from here, so this must run before openEncoders
  // opens it and the headers are written.
  media::TagEncoder(encoder, plan.Output);
  return plan;
}

}  // namespace

// The steps run in a fixed order: input streams are numbered, outputs and maps are checked,
// sources are chosen, and only then is each output prepared, because preparing reads the chosen
// source.
void TConversion::prepareStreams() {
  // Input streams, numbered over all files.
  for (int f = 0; f < static_cast<int>(FInputFiles.size()); ++f) {
    TInputFile& file = *FInputFiles[static_cast<size_t>(f)];
    // FirstStream turns a (file, stream) pair into an index into the flat FInputStreams list: file
    // 1's stream 2 after a file of three streams is index 3 + 2 = 5.
    file.FirstStream = static_cast<int>(FInputStreams.size());
    file.StreamCount = static_cast<int>(file.Context()->nb_streams);
    for (int s = 0; s < file.StreamCount; ++s) {
      auto input = std::make_unique<TInputStream>();
      input->FileIndex = f;
      input->StreamIndex = s;
      input->Stream = file.Context()->streams[s];
      FInputStreams.push_back(std::move(input));
    }
  }
  for (const auto& file : FOutputFiles)
    if (file->Context->nb_streams == 0) throw EVelocastError("Output file does not contain any stream");
  // selectSources reads FStreamMaps[i] for output i, so maps, when given, must be exactly one per
  // output stream.
  if (!FStreamMaps.empty() && FStreamMaps.size() != FOutputStreams.size())
    throw EVelocastError("Number of stream maps must match number of output streams");
  for (const auto& map : FStreamMaps) {
    // Both the source and the sync stream of each map are bounds-checked here, so later indexing
    // by them cannot run past a file's streams.
    auto valid = [this](int file, int stream) {
      return file >= 0 && file < static_cast<int>(FInputFiles.size()) && stream >= 0 &&
             stream < static_cast<int>(FInputFiles[static_cast<size_t>(file)]->Context()->nb_streams);
    };
    if (!valid(map.File, map.Stream)) throw EVelocastError(Format("Could not find input stream #%d.%d", map.File, map.Stream));
    if (!valid(map.SyncFile, map.SyncStream))
      throw EVelocastError(Format("Could not find sync stream #%d.%d", map.SyncFile, map.SyncStream));
  }
  selectSources();

  for (size_t i = 0; i < FOutputStreams.size(); ++i) {
    TOutputStream& output = *FOutputStreams[i];
    TInputStream& input = *FInputStreams[static_cast<size_t>(output.SourceIndex)];
    // AV_DICT_DONT_OVERWRITE keeps any metadata the output already has; only missing keys come
    // from the source. The disposition, by contrast, is replaced outright.
    av_dict_copy(&output.Stream->metadata, input.Stream->metadata, AV_DICT_DONT_OVERWRITE);
    output.Stream->disposition = input.Stream->disposition;
    if (output.StreamCopy)
      prepareCopy(output, input);
    else
      prepareEncoding(output, input);
    // Must follow prepareEncoding: it returns at once unless EncodingNeeded, which only
    // prepareEncoding sets. The global output index names the pass log.
    prepareTwoPass(output, static_cast<int>(i));
  }
}

void TConversion::selectSources() {
  auto switchedOff = [](const TInputStream& s) { return s.Stream->discard == AVDISCARD_ALL; };
  for (size_t i = 0; i < FOutputStreams.size(); ++i) {
    TOutputStream& output = *FOutputStreams[i];
    int source = -1;
    int sync = -1;
    // A preset source is its own sync stream.
    if (output.SourceIndex >= 0) {
      // Paired when the stream was made (a chosen or kept track).
      source = output.SourceIndex;
      sync = source;
    } else if (!FStreamMaps.empty()) {
      const TStreamMap& map = FStreamMaps[i];
      source = FInputFiles[static_cast<size_t>(map.File)]->FirstStream + map.Stream;
      sync = FInputFiles[static_cast<size_t>(map.SyncFile)]->FirstStream + map.SyncStream;
      // Only the source's type is checked against the output; the sync stream may be of any type.
      if (FInputStreams[static_cast<size_t>(source)]->Type() != output.Type)
        throw EVelocastError(Format("Codec type mismatch for mapping #%d.%d -> #%d.%d", map.File, map.Stream,
                                    output.FileIndex, output.Index));
    } else {
      // First choice: an unclaimed stream of the type, the one its file's demuxer rates best.
      for (size_t s = 0; s < FInputStreams.size(); ++s) {
        const TInputStream& candidate = *FInputStreams[s];
        if (!candidate.Discard || switchedOff(candidate) || candidate.Type() != output.Type) continue;
        const int best = av_find_best_stream(FInputFiles[static_cast<size_t>(candidate.FileIndex)]->Context(),
                                             output.Type, -1, -1, nullptr, 0);
        // The first matching candidate is taken; a later one replaces it only when it is its
        // file's best stream and in the same file. Example: file 0 with audio streams 1 and 2,
        // best 2: stream 1 is taken, then 2 replaces it; an audio stream of file 1 would be
        // skipped.
        if (source < 0 || best == candidate.StreamIndex) {
          if (source >= 0 && FInputStreams[static_cast<size_t>(source)]->FileIndex != candidate.FileIndex) continue;
          source = static_cast<int>(s);
        }
      }
      // Then any stream of the type, even one another output already takes: the last one.
      if (source < 0)
        for (size_t s = 0; s < FInputStreams.size(); ++s)
          if (!switchedOff(*FInputStreams[s]) && FInputStreams[s]->Type() == output.Type) source = static_cast<int>(s);
      if (source < 0) throw EVelocastError("Could not find input stream matching output stream ");
      sync = source;
    }
    // Every output ends up with a valid source and sync index, or an exception has been thrown.
    output.SourceIndex = source;
    output.SyncIndex = sync;
    TInputStream& input = *FInputStreams[static_cast<size_t>(source)];
    input.Discard = false;
    // Outputs is the list processPacket fans each packet and frame out to.
    input.Outputs.push_back(static_cast<int>(i));
  }
}

void TConversion::prepareCopy(TOutputStream& output, TInputStream& input) {
  const AVCodecParameters* in = input.Stream->codecpar;
  AVCodecParameters* out = output.Stream->codecpar;
  // Volume needs decoded samples, which copying never produces.
  if (output.Type == AVMEDIA_TYPE_AUDIO && FOptions.AudioOptions.AudioVolume != 256)
    throw EVelocastError("-acodec copy and -vol are incompatible (frames are not decoded)");
  if (output.Type != AVMEDIA_TYPE_AUDIO && output.Type != AVMEDIA_TYPE_VIDEO && output.Type != AVMEDIA_TYPE_SUBTITLE)
    throw EVelocastError("unknown codec type");
  if (avcodec_parameters_copy(out, in) < 0) throw EVelocastError("failed to allocate extradata");
  // Copying the display matrix keeps a copied video's rotation.
  if (!media::CopyDisplayMatrix(*input.Stream, *output.Stream)) throw EVelocastError("no memory");
  // Without a forced tag the muxer picks the tag that fits its container.
  out->codec_tag = static_cast<unsigned>(output.Encoder->codec_tag);
  if (output.Type == AVMEDIA_TYPE_AUDIO) {
    if ((out->block_align == 1 && out->codec_id == AV_CODEC_ID_MP3) || out->codec_id == AV_CODEC_ID_AC3)
      out->block_align = 0;
  }
  // A sample aspect already set on the output stream overrides the one copied with the parameters;
  // without one the copied value stays.
  if (output.Type == AVMEDIA_TYPE_VIDEO && output.Stream->sample_aspect_ratio.num) {
    out->sample_aspect_ratio = output.Stream->sample_aspect_ratio;
  }
  // The input's own clock is exact for every copied packet; the muxer may pick a finer one.
  const AVRational timeBase = input.Stream->time_base;
  // With the input's time base the output starts on the same clock that copyPacket rescales into.
  output.Stream->time_base = timeBase;
  output.Stream->avg_frame_rate = input.Stream->avg_frame_rate;
  output.Stream->r_frame_rate = input.Stream->r_frame_rate;
  if (output.Type == AVMEDIA_TYPE_VIDEO)
    output.Encoder->framerate = input.Stream->avg_frame_rate;
}

void TConversion::prepareEncoding(TOutputStream& output, TInputStream& input) {
  AVCodecContext* encoder = output.Encoder.get();
  const AVCodecParameters* in = input.Stream->codecpar;
  encoder->chroma_sample_location = in->chroma_location;
  switch (output.Type) {
    case AVMEDIA_TYPE_AUDIO: {
      // Without a channel count of its own the output keeps that of the stream it converts; the
      // output file was set up with the last listed audio stream's.
      if (FOptions.AudioOptions.AudioChannels == 0 && output.Codec && in->ch_layout.nb_channels > 0)
        ChooseAudioLayout(output.Codec, in->ch_layout, in->ch_layout.nb_channels, encoder->ch_layout);
      TAudioSyncSettings sync;
      sync.Method = FOptions.AudioOptions.AudioSyncMethod;
      sync.DriftThreshold = FOptions.AudioOptions.AudioDriftThreshold;
      sync.RecordingTime = FOptions.RecordingTime;
      // Checked after the layout is chosen; a zero rate, no channels or no sample format fails
      // here, before any audio path exists.
      if (encoder->sample_rate <= 0 || encoder->ch_layout.nb_channels <= 0 || encoder->sample_fmt == AV_SAMPLE_FMT_NONE)
        throw EVelocastError("Error while opening codec for output stream - maybe incorrect parameters such as "
                             "bit_rate, rate, width or height");
      output.Audio = std::make_unique<TAudioPath>(output, sync);
      break;
    }
    case AVMEDIA_TYPE_VIDEO: {
      if (encoder->pix_fmt == AV_PIX_FMT_NONE) throw EVelocastError("Video pixel format is unknown, stream can not be decoded");
      TVideoInput source;
      source.Width = in->width;
      source.Height = in->height;
      source.Format = static_cast<AVPixelFormat>(in->format);
      // The stream's sample aspect, when set, wins over the codec parameters'.
      source.SampleAspect = input.Stream->sample_aspect_ratio.num ? input.Stream->sample_aspect_ratio : in->sample_aspect_ratio;
      TVideoGraphSettings settings;
      settings.Orientation = media::StreamOrientation(*input.Stream);
      const TOutputGeometry geometry =
          ComputeOutputGeometry(geometryRequest(FOptions.VideoOptions, *encoder, output.Codec, source,
                                                *output.Muxer->oformat, settings.Orientation.QuarterTurn()));
      // The frame is what is encoded; the picture may be smaller and is padded into it
      // (TOutputGeometry::Padded).
      settings.Width = geometry.FrameWidth;
      settings.Height = geometry.FrameHeight;
      settings.PictureWidth = geometry.PictureWidth;
      settings.PictureHeight = geometry.PictureHeight;
      encoder->sample_aspect_ratio = geometry.SampleAspect;
      output.Stream->sample_aspect_ratio = geometry.SampleAspect;
      // The pictures are written upright: a rotation carried over would turn them again.
      if (!settings.Orientation.Upright()) av_dict_set(&output.Stream->metadata, "rotate", nullptr, 0);
      settings.Format = encoder->pix_fmt;
      settings.ScalerFlags = FMediaOptions.ScalerFlags();
      settings.Filters = FilterGraphText(FOptions.FilterOptions.VideoFilters,
                                         [this](const std::string& line) { FHost.LibraryLog(AV_LOG_ERROR, line); });
      settings.Deinterlace = FOptions.VideoOptions.Deinterlace;
      // Uses the frame height and the final encoder pixel format, so it must come after both are
      // set.
      settings.Colour = planColour(*encoder, *in, geometry.FrameHeight);
      if (settings.Colour.ToneMapped)
        FHost.EngineLog(AV_LOG_INFO, Format("HDR video (%s) is tone-mapped to BT.709 for the %s output",
                                            av_color_transfer_name(in->color_trc), av_get_pix_fmt_name(encoder->pix_fmt)));
      // The last field is true only when the picture keeps the source's height and is not
      // quarter-turned.
      settings.Fields = ChooseFieldHandling(
          {in->field_order, settings.Deinterlace, encoder->codec_id, geometry.PictureHeight == in->height && !settings.Orientation.QuarterTurn()});
      settings.Threads = FOptions.ThreadCount;
      const TVideoOptions& video = FOptions.VideoOptions;
      TVideoRateSettings rate;
      rate.SyncMethod = video.VideoSyncMethod;
      rate.VariableRateFormat = output.Muxer->oformat->flags & AVFMT_VARIABLE_FPS;
      rate.RecordingTime = FOptions.RecordingTime;
      rate.SameQuality = video.SameQuality;
      rate.TopFieldFirst = video.TopFieldFirst;
      rate.SourceFile = input.FileIndex;
      rate.SourceStream = input.StreamIndex;
      output.Video = std::make_unique<TVideoPath>(output, rate);
      output.Video->Build(source, settings, [this] { showErrorBox("Deinterlacing failed"); });
      // The encoder's size is taken from the built path, not from the geometry, so the two stay in
      // step with what the graph actually yields.
      encoder->width = output.Video->OutputWidth();
      encoder->height = output.Video->OutputHeight();
      if (!encoder->sample_aspect_ratio.num) {
        encoder->sample_aspect_ratio = output.Video->OutputSampleAspect();
        output.Stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
      }
      if (output.Video->Resample()) encoder->bits_per_raw_sample = 0;
      SetEncoderFields(*encoder, settings.Fields, in->field_order);
      break;
    }
    case AVMEDIA_TYPE_SUBTITLE:
      // Text subtitles carry their styles in the decoder's header; the encoder needs the same.
      break;
    default:
      throw EVelocastError("unknown codec type");
  }
  // Both flags are set only after preparation succeeded; openDecoders, openEncoders,
  // prepareTwoPass and processPacket act on them.
  output.EncodingNeeded = true;
  input.DecodingNeeded = true;
}

void TConversion::prepareTwoPass(TOutputStream& output, int globalIndex) {
  if (!output.EncodingNeeded) return;
  AVCodecContext* encoder = output.Encoder.get();
  // Neither pass flag: no log is written or read.
  if (!(encoder->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2))) return;
  const std::string name = TwoPassLogName(globalIndex);
  // Both flags may be set; each stream's log name comes from its global index, so streams do not
  // share a file.
  if (encoder->flags & AV_CODEC_FLAG_PASS1) output.PassLog = std::make_unique<TTwoPassLog>(name);
  if (encoder->flags & AV_CODEC_FLAG_PASS2) {
    // The stats are held in the output so the stats_in pointer stays valid while the encoder uses
    // it.
    output.PassStats = ReadTwoPassLog(name);
    encoder->stats_in = output.PassStats.data();
  }
}

void TConversion::openDecoders() {
  const TAVConvertOptions& o = FOptions;
  for (auto& input : FInputStreams) {
    if (!input->DecodingNeeded) continue;
    const AVCodecParameters* in = input->Stream->codecpar;
    const AVCodec* codec = nullptr;
    if (in->codec_type == AVMEDIA_TYPE_VIDEO && !o.VideoOptions.DecoderVideoCodecName.empty())
      codec = avcodec_find_decoder_by_name(o.VideoOptions.DecoderVideoCodecName.c_str());
    if (in->codec_type == AVMEDIA_TYPE_AUDIO && !o.AudioOptions.DecoderAudioCodecName.empty())
      codec = avcodec_find_decoder_by_name(o.AudioOptions.DecoderAudioCodecName.c_str());
    // Forcing the output's subtitle codec onto an input of another codec could only garble it.
    if (in->codec_type == AVMEDIA_TYPE_SUBTITLE && !o.SubtitleOptions.SubtitleCodecName.empty()) {
      const AVCodec* named = avcodec_find_decoder_by_name(o.SubtitleOptions.SubtitleCodecName.c_str());
      // A named subtitle decoder is used only for an input of the same codec or of unknown codec;
      // otherwise the decoder found by the input's codec id is used.
      if (named && (in->codec_id == AV_CODEC_ID_NONE || named->id == in->codec_id)) codec = named;
    }
    if (!codec) codec = avcodec_find_decoder(in->codec_id);
    if (!codec) throw EVelocastError("Unsupported codec for input stream ");
    input->Decoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* decoder = input->Decoder.get();
    if (!decoder || avcodec_parameters_to_context(decoder, in) < 0) throw EVelocastError("Error while opening codec for input stream ");
    // Tells the decoder the clock of the packets it will receive.
    decoder->pkt_timebase = input->Stream->time_base;
    // SVQ3 is always decoded on a single thread; every other decoder gets the option's thread
    // count.
    decoder->thread_count = codec->id == AV_CODEC_ID_SVQ3 ? 1 : o.ThreadCount;
    if (in->codec_type == AVMEDIA_TYPE_VIDEO)
      FMediaOptions.ApplyCodecOptions(decoder, AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
    if (in->codec_type == AVMEDIA_TYPE_AUDIO)
      FMediaOptions.ApplyCodecOptions(decoder, AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
    // Set before avcodec_open2, so messages from opening already go the routed way.
    media::RouteCodecLogToThisThread(decoder);
    if (avcodec_open2(decoder, codec, nullptr) < 0) throw EVelocastError("Error while opening codec for input stream ");
  }
}

void TConversion::openEncoders() {
  for (auto& output : FOutputStreams) {
    if (!output->EncodingNeeded) continue;
    AVCodecContext* encoder = output->Encoder.get();
    // The AMR-NB encoder of its own skips avcodec_open2; the stream's parameters and time base
    // come from it instead.
    if (output->OwnEncoder == media::TOwnEncoder::AmrNb) {
      auto own = std::make_unique<media::TAmrNbFrameEncoder>(*encoder);
      own->FillCodecParameters(*output->Stream->codecpar);
      output->Stream->time_base = encoder->time_base;
      output->FrameEncoder = std::move(own);
      continue;
    }
    if (!output->Codec) throw EVelocastError("Unsupported codec for output stream ");
    if (output->Type == AVMEDIA_TYPE_SUBTITLE) {
      const TInputStream& input = *FInputStreams[static_cast<size_t>(output->SourceIndex)];
      const AVCodecContext* decoder = input.Decoder.get();
      if (decoder && decoder->subtitle_header && !encoder->subtitle_header) {
        // The extra zeroed byte leaves the copied header NUL-terminated. A header the encoder
        // already has is kept.
        encoder->subtitle_header = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(decoder->subtitle_header_size) + 1));
        memcpy(encoder->subtitle_header, decoder->subtitle_header, static_cast<size_t>(decoder->subtitle_header_size));
        encoder->subtitle_header_size = decoder->subtitle_header_size;
      }
      // Subtitles reach the encoder with µs times (dispatchSubtitle rescales into this clock).
      encoder->time_base = AVRational{1, AV_TIME_BASE};
      if (decoder) {
        encoder->width = decoder->width;
        encoder->height = decoder->height;
      }
    }
    // A stored frame rate of zero or below gives the encoder a clock no file can carry.
    if (output->Type == AVMEDIA_TYPE_VIDEO && (encoder->time_base.num <= 0 || encoder->time_base.den <= 0))
      throw EVelocastError(Format("The video encoder's time base is invalid (%d/%d)", encoder->time_base.num,
                                  encoder->time_base.den));
    media::RouteCodecLogToThisThread(encoder);
    if (avcodec_open2(encoder, output->Codec, output->EncoderOptions.Address()) < 0)
      throw EVelocastError(
          "Error while opening codec for output stream - maybe incorrect parameters such as bit_rate, rate, width or height");
    // Read back after opening so the stream gets what opening settled, such as extradata.
    if (avcodec_parameters_from_context(output->Stream->codecpar, encoder) < 0)
      throw EVelocastError("Error while opening codec for output stream - maybe incorrect parameters such as bit_rate, "
                           "rate, width or height");
    // The muxer may still change the stream's time base when the header is written.
    output->Stream->time_base = encoder->time_base;
    if (output->Type == AVMEDIA_TYPE_VIDEO) output->Stream->avg_frame_rate = encoder->framerate;
    output->FrameEncoder = std::make_unique<media::TCodecFrameEncoder>(encoder);
  }
}

void TConversion::copyChapters() {
  const int64_t limit = FOptions.RecordingTime;  // µs
  for (const auto& input : FInputFiles) {
    AVFormatContext* in = input->Context();
    if (in->nb_chapters == 0) continue;
    for (const auto& outputFile : FOutputFiles) {
      AVFormatContext* out = outputFile->Context.get();
      for (unsigned c = 0; c < in->nb_chapters; ++c) {
        const AVChapter* chapter = in->chapters[c];
        // The input's offset and the limit in the chapter's clock.
        const int64_t offset = av_rescale_q(-input->TsOffset, AVRational{1, AV_TIME_BASE}, chapter->time_base);
        const int64_t end = limit == INT64_MAX ? INT64_MAX
                                               : av_rescale_q(limit, AVRational{1, AV_TIME_BASE}, chapter->time_base);
        // A chapter that ended before the offset lies wholly before the output's start and is
        // skipped.
        if (chapter->end < offset) continue;
        // The loop stops at the first chapter starting past the limit, so chapters after it in the
        // list are never looked at. With a 3 s limit (3000) and offset 2000, a chapter starting at
        // 5000 still passes and is cut to end at 3000.
        if (end != INT64_MAX && chapter->start > end + offset) break;
        // Every output file gets each input's chapters; the array grows one pointer at a time.
        auto** grown = static_cast<AVChapter**>(
            av_realloc_array(out->chapters, out->nb_chapters + 1, sizeof(AVChapter*)));
        if (!grown) throw EVelocastError("Copy chapters failed");
        out->chapters = grown;
        auto* copy = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!copy) throw EVelocastError("Copy chapters failed");
        copy->id = chapter->id;
        copy->time_base = chapter->time_base;
        // Start is kept at zero or later; end never passes the limit.
        copy->start = std::max<int64_t>(0, chapter->start - offset);
        copy->end = std::min(end, chapter->end - offset);
        if (av_dict_copy(&copy->metadata, chapter->metadata, 0) < 0) {
          av_free(copy);
          throw EVelocastError("Copy chapters failed");
        }
        out->chapters[out->nb_chapters++] = copy;
      }
    }
  }
}

void TConversion::writeHeaders() {
  // Each stream's filters are opened before any file's header is written.
  for (auto& output : FOutputStreams)
    if (!output->Filters.Empty())
      output->Filters.Open(output->Stream, [this](const std::string& line) { FHost.LibraryLog(AV_LOG_ERROR, line); });
  for (auto& file : FOutputFiles) {
    if (avformat_write_header(file->Context.get(), file->MuxerOptions.Address()) < 0)
      throw EVelocastError("Could not write header for output file  (incorrect codec parameters ?)");
    // Set only after the header succeeded; a throw above leaves it false for this and all later
    // files.
    file->HeaderWritten = true;
  }
}

}  // namespace vc::engine
