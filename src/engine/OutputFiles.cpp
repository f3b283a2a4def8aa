// Output files and their streams: format, stream kinds, encoders and their parameters.
#include <cmath>
#include <filesystem>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/AudioPath.h"
#include "engine/Conversion.h"
#include "engine/ImageSequenceName.h"
#include "engine/TrackFit.h"
#include "engine/PixelFormatChoice.h"
#include "media/AmrNbFrameEncoder.h"
#include "media/ColourFilters.h"
#include "media/EncoderLookup.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace vc::engine {

using base::EVelocastError;
using base::Format;

namespace {

// sfAuto maps to AV_SAMPLE_FMT_NONE, but openOutputFile only calls this for a format that is not
// sfAuto.
AVSampleFormat sampleFormatOf(TAVAudioSampleFormat format) {
  switch (format) {
    case TAVAudioSampleFormat::sfU8: return AV_SAMPLE_FMT_U8;
    case TAVAudioSampleFormat::sfS16: return AV_SAMPLE_FMT_S16;
    case TAVAudioSampleFormat::sfS32: return AV_SAMPLE_FMT_S32;
    case TAVAudioSampleFormat::sfFLT: return AV_SAMPLE_FMT_FLT;
    case TAVAudioSampleFormat::sfDBL: return AV_SAMPLE_FMT_DBL;
    case TAVAudioSampleFormat::sfAuto: break;
  }
  return AV_SAMPLE_FMT_NONE;
}

// A language of only blanks counts as none.
bool hasText(const std::string& text) { return text.find_first_not_of(" \t\r\n") != std::string::npos; }

void setLanguage(AVStream* stream, const std::string& language) {
  av_dict_set(&stream->metadata, "language", language.c_str(), 0);
}

// Keeps the requested format if the encoder lists it, and otherwise falls back to the encoder's
// first listed format. An encoder with no list takes the request as it is.
AVSampleFormat adjustSampleFormat(const AVCodec* codec, AVSampleFormat requested) {
  if (!codec->sample_fmts) return requested;
  for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == requested) return requested;
  return codec->sample_fmts[0];
}

// Picks the listed rate nearest the request, keeping the earlier one on a tie; the list ends at 0.
// For 22000 against 44100, 48000 and 22050, the result is 22050, with a warning.
int adjustSampleRate(const AVCodec* codec, int requested) {
  if (!codec->supported_samplerates) return requested;
  int best = codec->supported_samplerates[0];
  for (const int* rate = codec->supported_samplerates; *rate; ++rate)
    if (std::abs(*rate - requested) < std::abs(best - requested)) best = *rate;
  if (best != requested) av_log(nullptr, AV_LOG_WARNING, "Requested sampling rate unsupported using closest supported (%d)\n", best);
  return best;
}

}  // namespace

void TConversion::openOutputFile(int index) {
  const TAudioOptions& audio = FOptions.AudioOptions;
  const TVideoOptions& video = FOptions.VideoOptions;
  // An option replaces the current value only when it is nonzero, so zero keeps what the
  // conversion already holds.
  if (audio.AudioChannels != 0) FAudioChannels = audio.AudioChannels;
  if (audio.AudioSampleRate != 0) FAudioSampleRate = audio.AudioSampleRate;
  if (video.FrameWidth != 0) FFrameWidth = video.FrameWidth;
  if (video.FrameHeight != 0) FFrameHeight = video.FrameHeight;
  if (audio.AudioSampleFmt() != TAVAudioSampleFormat::sfAuto) FAudioSampleFmt = sampleFormatOf(audio.AudioSampleFmt());
  // A negative size cannot be encoded; going on would end in a file without the stream.
  if (FFrameWidth < 0 || FFrameHeight < 0)
    throw EVelocastError("crop dimensions are outside the range of the original image.");

  const std::string& name = FOutputNames[index];
  // The format is guessed only while none is set, so later output files reuse the first one's
  // format.
  if (!FOutputFormat) {
    FOutputFormat = av_guess_format(nullptr, name.c_str(), nullptr);
    if (!FOutputFormat) throw EVelocastError(Format("Unable to find a suitable output format for %s", name.c_str()));
  }
  // The image muxer wants a frame-number pattern; the name given is the first picture's. It opens
  // each picture itself, so it gets the pattern as a file address.
  const std::string muxerName =
      WritesFilePerPicture(FOutputFormat) ? media::FileUrl(ImageSequencePattern(name)) : name;
  AVFormatContext* context = nullptr;
  // Any failure to allocate the context is reported as no memory.
  if (avformat_alloc_output_context2(&context, FOutputFormat, nullptr, muxerName.c_str()) < 0 || !context)
    throw EVelocastError("no memory");
  auto file = std::make_unique<TOutputFile>();
  file->Context.reset(context);
  file->Name = name;

  // A kind is used when the container has a default codec for it, or when the options copy it or
  // name its encoder.
  bool useVideo = FOutputFormat->video_codec != AV_CODEC_ID_NONE || video.VideoStreamCopy ||
                  !video.EncoderVideoCodecName.empty();
  bool useAudio = FOutputFormat->audio_codec != AV_CODEC_ID_NONE || audio.AudioStreamCopy ||
                  !audio.EncoderAudioCodecName.empty();
  // A kept subtitle track finds its own way into a container without a default subtitle codec (MP4).
  bool useSubtitle = FOutputFormat->subtitle_codec != AV_CODEC_ID_NONE ||
                     FOptions.SubtitleOptions.SubtitleStreamCopy || !FOptions.SubtitleOptions.SubtitleCodecName.empty() ||
                     (tracksChosen() && (FOptions.SubtitleTrack > 0 || FOptions.KeepTracks > 0));
  // With inputs, a kind also needs some input stream of that kind. With no input files, the
  // container and options decide alone.
  if (!FInputFiles.empty()) {
    bool hasVideo = false, hasAudio = false, hasSubtitle = false;
    for (const auto& input : FInputFiles)
      for (unsigned i = 0; i < input->Context()->nb_streams; ++i) {
        const AVMediaType type = input->Context()->streams[i]->codecpar->codec_type;
        hasVideo |= type == AVMEDIA_TYPE_VIDEO;
        hasAudio |= type == AVMEDIA_TYPE_AUDIO;
        hasSubtitle |= type == AVMEDIA_TYPE_SUBTITLE;
      }
    useVideo &= hasVideo;
    useAudio &= hasAudio;
    useSubtitle &= hasSubtitle;
  }
  useVideo &= !video.VideoDisable;
  useAudio &= !audio.AudioDisable;
  useSubtitle &= !FOptions.SubtitleOptions.SubtitleDisable;
  // subtitleFits may log a warning and drop the subtitle when the container can take it neither as
  // it is nor as text.
  useSubtitle = useSubtitle && subtitleFits(index);

  // Video, then audio, then the kept tracks and subtitle: the muxer's stream indexes follow this
  // order.
  if (useVideo) newVideoStream(*file, index);
  if (useAudio) newAudioStream(*file, index);
  // With chosen tracks, addKeptTracks makes the subtitle stream itself among the other kept
  // tracks.
  if (tracksChosen())
    addKeptTracks(*file, index, useSubtitle);
  else if (useSubtitle)
    newSubtitleStream(*file, index);

  // Flag 0 overwrites same-named keys that addKeptTracks copied from the source.
  for (int i = 0; i < FOptions.MetaData.Count(); ++i)
    av_dict_set(&context->metadata, FOptions.MetaData.Names(i).c_str(), FOptions.MetaData.ValueFromIndex(i).c_str(), 0);

  // The reference is taken before the move; the unique_ptr keeps the object's address, so it stays
  // valid inside FOutputFiles.
  TOutputFile& stored = *file;
  FOutputFiles.push_back(std::move(file));

  // A numbered muxer's pattern must hold a frame number; ImageSequencePattern normally guarantees
  // one.
  if ((FOutputFormat->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(muxerName.c_str()))
    throw EVelocastError("unexpected error");
  // Muxers flagged AVFMT_NOFILE open their own files, so no folder or handle is made for them.
  if (!(FOutputFormat->flags & AVFMT_NOFILE)) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    std::error_code ec;
    // Folder errors land in ec and are not checked. A folder that could not be made shows up as
    // avio_open's failure.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A failed run removes only what it made itself, never a file the user had before.
    const bool existed = std::filesystem::exists(name, ec);
    const int opened = avio_open(&context->pb, media::FileUrl(name).c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) throw EVelocastError(WriteErrorText("Could not open file", name, opened));
    // Set only after a successful open, so a failed open never marks the file as made by this run.
    stored.Created = !existed;
  }

  // Seconds to microseconds: a MuxMaxDelay of 0.7 gives 700000.
  context->max_delay = static_cast<int>(std::lround(FOptions.MuxerOptions.MuxMaxDelay * 1000000.0));
  // Format options for an output are the ones meant for writing (packet size and the like).
  media::TDictionary formatOptions;
  FMediaOptions.FillFormatOptions(formatOptions, AV_OPT_FLAG_ENCODING_PARAM);
  av_opt_set_dict(context, formatOptions.Address());
  FMediaOptions.FillMuxerPrivateOptions(stored.MuxerOptions);
  // preload defaults from MuxPreload only when the muxer has such an option and the user set none;
  // 0.5 s becomes "500000".
  if (context->oformat->priv_class && !stored.MuxerOptions.Get("preload")) {
    const AVClass* muxerClass = context->oformat->priv_class;
    if (av_opt_find(&muxerClass, "preload", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
      stored.MuxerOptions.Set("preload",
                              std::to_string(std::lround(FOptions.MuxerOptions.MuxPreload * 1000000.0)).c_str());
  }
}

// A named encoder must exist and be of the stream's kind. With no name, the encoder comes from the
// format and file name, except for subtitles, which get none here.
void TConversion::chooseEncoder(TOutputStream& output, const std::string& name, const std::string& fileName) {
  const AVMediaType type = output.Type;
  if (!name.empty()) {
    const media::TEncoderChoice choice = media::FindEncoder(name);
    if (!choice.Found()) throw EVelocastError("Unknown Codec Name");
    if (choice.Type != type) throw EVelocastError("Invalid codec type");
    if (!choice.Substitution.empty()) FHost.EngineLog(AV_LOG_WARNING, choice.Substitution);
    output.Codec = choice.Codec;
    output.OwnEncoder = choice.Own;
    return;
  }
  if (type == AVMEDIA_TYPE_SUBTITLE) return;
  // av_guess_codec may give an ID with no encoder, leaving Codec null; later code checks for that.
  output.Codec = avcodec_find_encoder(av_guess_codec(FOutputFormat, nullptr, fileName.c_str(), nullptr, type));
}

TOutputStream& TConversion::newStream(TOutputFile& file, int fileIndex, AVMediaType type,
                                      const base::TStrings& filters, bool streamCopy, const std::string& encoderName,
                                      const std::string& fileName, int32_t codecTag, int64_t maxFrames) {
  // The muxer stream's index is kept as Index, pairing the TOutputStream with it.
  AVStream* stream = avformat_new_stream(file.Context.get(), nullptr);
  if (!stream) throw EVelocastError("Could not alloc stream");
  auto output = std::make_unique<TOutputStream>();
  output->FileIndex = fileIndex;
  output->Index = stream->index;
  output->Stream = stream;
  output->Muxer = file.Context.get();
  output->FileName = FOutputNames[fileIndex];
  output->Type = type;
  output->Filters.SetNames(filters, [this](const std::string& text) { showErrorBox(text); });
  output->StreamCopy = streamCopy;
  output->MaxFrames = maxFrames;
  if (!streamCopy) chooseEncoder(*output, encoderName, fileName);
  // A context is allocated even for a copy or with no encoder, when Codec is null.
  output->Encoder.reset(avcodec_alloc_context3(output->Codec));
  if (!output->Encoder) throw EVelocastError("no memory");
  output->Encoder->codec_type = type;
  // Subtitle encoders have no threads; the count is read only by codecs that do.
  output->Encoder->thread_count = FOptions.ThreadCount;
  // A zero tag leaves the encoder's own.
  if (codecTag != 0) output->Encoder->codec_tag = static_cast<unsigned>(codecTag);
  FOutputStreams.push_back(std::move(output));
  // The returned reference stays valid as the vector grows, since each element is a unique_ptr.
  return *FOutputStreams.back();
}

void TConversion::newVideoStream(TOutputFile& file, int fileIndex) {
  const TVideoOptions& video = FOptions.VideoOptions;
  TOutputStream& output =
      newStream(file, fileIndex, AVMEDIA_TYPE_VIDEO, FOptions.MuxerOptions.VideoBitstreamFilters, video.VideoStreamCopy,
                video.EncoderVideoCodecName, FOutputNames[fileIndex], video.VideoCodecTag, video.MaxFrames);
  AVCodecContext* encoder = output.Encoder.get();
  // Bit 1 of VideoGlobalHeader forces global headers, 0 follows the container's flag, and bit 2
  // adds local headers as well.
  if ((video.VideoGlobalHeader & 1) || (video.VideoGlobalHeader == 0 && (FOutputFormat->flags & AVFMT_GLOBALHEADER)))
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (video.VideoGlobalHeader & 2) encoder->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;

  // The sample aspect is the display aspect times height over width. 16/9 at 720x576 gives
  // 1.4222…, which is 64/45.
  const AVRational aspect = FFrameWidth > 0 && video.FrameAspectRatio > 0
                                ? av_d2q(video.FrameAspectRatio * FFrameHeight / FFrameWidth, 255)
                                : AVRational{0, 1};
  if (output.StreamCopy) {
    output.Stream->sample_aspect_ratio = aspect;
  } else {
    if (output.Codec) {
      encoder->codec_id = output.Codec->id;
      FMediaOptions.ApplyCodecOptions(encoder, AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
      FMediaOptions.FillEncoderPrivateOptions(AVMEDIA_TYPE_VIDEO, output.EncoderOptions);
      // An average above the peak cannot be met, and the MPEG encoders refuse to open with it
      // (a stored profile pairs 1800 kbit/s with maxrate=1000000): the peak, the player's
      // limit, wins.
      if (encoder->rc_max_rate > 0 && encoder->bit_rate > encoder->rc_max_rate) {
        FHost.EngineLog(AV_LOG_WARNING, Format("Video bit rate %lld is above the maximum rate %lld; encoding at %lld",
                                               static_cast<long long>(encoder->bit_rate),
                                               static_cast<long long>(encoder->rc_max_rate),
                                               static_cast<long long>(encoder->rc_max_rate)));
        encoder->bit_rate = encoder->rc_max_rate;
      }
    }
    // A zero numerator means no rate was given: 25 fps.
    AVRational rate = video.FrameRate.num == 0 ? AVRational{25, 1} : AVRational{video.FrameRate.num, video.FrameRate.den};
    // A codec with a fixed list of rates gets the nearest listed one, unless ForceFPS keeps the
    // requested rate.
    if (output.Codec && output.Codec->supported_framerates && !video.ForceFPS)
      rate = output.Codec->supported_framerates[av_find_nearest_q_idx(rate, output.Codec->supported_framerates)];
    encoder->framerate = rate;
    // One time base tick per frame.
    encoder->time_base = av_inv_q(rate);
    encoder->width = FFrameWidth;
    encoder->height = FFrameHeight;
    encoder->sample_aspect_ratio = aspect;
    output.Stream->sample_aspect_ratio = aspect;
    encoder->pix_fmt = static_cast<AVPixelFormat>(video.PixelFormat);
    if (output.Codec) {
      const AVPixelFormat source = encoder->pix_fmt;
      // The requested format is the pixel format option, read back from the encoder before it is
      // replaced.
      encoder->pix_fmt = ChooseEncoderPixelFormat(
          *output.Codec, {source, FPixelFormatForced, video.KeepHighBitDepth, encoder->color_range == AVCOL_RANGE_JPEG,
                          encoder->strict_std_compliance});
      if (media::PixelFormatDepth(source) > 8 && media::PixelFormatDepth(encoder->pix_fmt) <= 8)
        FHost.EngineLog(AV_LOG_INFO, Format("The %d-bit source is encoded in 8 bits (%s), as players expect",
                                            media::PixelFormatDepth(source), av_get_pix_fmt_name(encoder->pix_fmt)));
    }
    if (video.IntraOnly) encoder->gop_size = 0;
    if (video.VideoQscale != 0 || video.SameQuality) {
      encoder->flags |= AV_CODEC_FLAG_QSCALE;
      // The lambda scale is 118 per quantiser step, so a VideoQscale of 3 gives global_quality
      // 354.
      encoder->global_quality = static_cast<int>(std::lround(FF_QP2LAMBDA * video.VideoQscale));
    }
    auto matrix = [](const TQuantMatrix& values) {
      // The matrices are allocated with av_malloc, the allocator the encoder context frees its
      // matrices with.
      auto* copy = static_cast<uint16_t*>(av_malloc(sizeof(uint16_t) * 64));
      if (!copy) throw EVelocastError("no memory");
      for (int i = 0; i < 64; ++i) copy[i] = values[static_cast<size_t>(i)];
      return copy;
    };
    if (!video.IntraMatrix().Empty()) encoder->intra_matrix = matrix(video.IntraMatrixValues());
    if (!video.InterMatrix().Empty()) encoder->inter_matrix = matrix(video.InterMatrixValues());
    encoder->rc_override_count = 0;
    // A default of three quarters of the buffer: a 1835008-bit buffer starts at 1376256. A zero
    // buffer leaves 0.
    if (encoder->rc_initial_buffer_occupancy == 0) encoder->rc_initial_buffer_occupancy = encoder->rc_buffer_size * 3 / 4;
    // The precision option is in bits, stored as bits above 8: 8 becomes 0, and 10 becomes 2.
    encoder->intra_dc_precision = video.IntraDcPrecision - 8;
    if (video.Pass() == 1) encoder->flags |= AV_CODEC_FLAG_PASS1;
    if (video.Pass() == 2) encoder->flags |= AV_CODEC_FLAG_PASS2;
  }
  // The language is set for copied video as well.
  if (hasText(video.VideoLanguage)) setLanguage(output.Stream, video.VideoLanguage);
}

void TConversion::newAudioStream(TOutputFile& file, int fileIndex, bool kept) {
  const TAudioOptions& audio = FOptions.AudioOptions;
  TOutputStream& output =
      newStream(file, fileIndex, AVMEDIA_TYPE_AUDIO, FOptions.MuxerOptions.AudioBitstreamFilters, audio.AudioStreamCopy,
                audio.EncoderAudioCodecName, FOutputNames[fileIndex], audio.AudioCodecTag, audio.MaxFrames);
  AVCodecContext* encoder = output.Encoder.get();
  // Audio always follows the container's flag; there is no option like VideoGlobalHeader.
  if (FOutputFormat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (output.StreamCopy) {
    // Copy parameters come from the input stream when the streams are paired.
  } else {
    if (output.Codec) {
      encoder->codec_id = output.Codec->id;
      FMediaOptions.FillEncoderPrivateOptions(AVMEDIA_TYPE_AUDIO, output.EncoderOptions);
    }
    // Own encoders with no library codec still take the codec options.
    if (output.Codec || output.OwnEncoder != media::TOwnEncoder::None)
      FMediaOptions.ApplyCodecOptions(encoder, AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    // A value of -99999 or below means no quality was set.
    if (audio.AudioQScale > -99999.0f) {
      encoder->flags |= AV_CODEC_FLAG_QSCALE;
      encoder->global_quality = static_cast<int>(std::lround(FF_QP2LAMBDA * audio.AudioQScale));
    }
    // Format and rate come from the conversion first, then are adjusted to what the codec lists.
    encoder->sample_fmt = FAudioSampleFmt;
    encoder->sample_rate = FAudioSampleRate;
    if (output.Codec) {
      // ChooseAudioLayout writes the layout straight into the encoder's ch_layout.
      ChooseAudioLayout(output.Codec, FAudioLayout, FAudioChannels, encoder->ch_layout);
      encoder->sample_fmt = adjustSampleFormat(output.Codec, encoder->sample_fmt);
      encoder->sample_rate = adjustSampleRate(output.Codec, encoder->sample_rate);
    } else {
      // With no codec, the default layout for the channel count is used.
      av_channel_layout_default(&encoder->ch_layout, FAudioChannels);
    }
    if (output.OwnEncoder == media::TOwnEncoder::AmrNb) {
      // AMR-NB runs at its one fixed rate. A different request only logs a warning, and
      // SetUpContext prepares the context for it.
      if (encoder->sample_rate != media::TAmrNbEncoder::kSampleRate)
        av_log(nullptr, AV_LOG_WARNING, "Requested sampling rate unsupported using closest supported (%d)\n",
               media::TAmrNbEncoder::kSampleRate);
      media::TAmrNbFrameEncoder::SetUpContext(*encoder);
    }
    // One tick per sample, with a zero rate guarded to 1.
    encoder->time_base = AVRational{1, encoder->sample_rate > 0 ? encoder->sample_rate : 1};
  }
  // Kept tracks never get the option's language; only the main audio does.
  if (!kept && hasText(audio.AudioLanguage)) setLanguage(output.Stream, audio.AudioLanguage);
}

void TConversion::newSubtitleStream(TOutputFile& file, int fileIndex, int source, bool kept) {
  const TSubtitleOptions& subtitle = FOptions.SubtitleOptions;
  bool streamCopy = subtitle.SubtitleStreamCopy;
  std::string encoderName = subtitle.SubtitleCodecName;
  // Chosen or kept tracks with options that name no way of their own: a remux, and a subtitle of
  // pictures, copies what the container takes; text is converted to the container's text format
  // (subtitleFits has made sure there is a way).
  const bool ownWay = !streamCopy && encoderName.empty() && source >= 0 && tracksChosen();
  if (ownWay) {
    const AVCodecID codec = sourceStream(source).codecpar->codec_id;
    if (copiesSubtitle(codec)) {
      streamCopy = true;
    } else if (const AVCodec* encoder = avcodec_find_encoder(TextSubtitleCodecFor(*FOutputFormat, codec))) {
      encoderName = encoder->name;
    }
  }
  TOutputStream& output =
      newStream(file, fileIndex, AVMEDIA_TYPE_SUBTITLE, kept ? base::TStrings() : FOptions.MuxerOptions.SubtitleBitstreamFilters,
                streamCopy, encoderName, "", kept ? 0 : subtitle.SubtitleCodecTag);
  // The way was chosen for this source: it must be the one paired with the stream.
  if (ownWay) output.SourceIndex = source;
  AVCodecContext* encoder = output.Encoder.get();
  // Encoder options apply only when encoding with a found codec.
  if (!output.StreamCopy && output.Codec) {
    encoder->codec_id = output.Codec->id;
    FMediaOptions.ApplyCodecOptions(encoder, AVMEDIA_TYPE_SUBTITLE,
                                    AV_OPT_FLAG_SUBTITLE_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    FMediaOptions.FillEncoderPrivateOptions(AVMEDIA_TYPE_SUBTITLE, output.EncoderOptions);
  }
  // Kept tracks never get the option's language.
  if (!kept && !subtitle.SubtitleLanguage.empty()) setLanguage(output.Stream, subtitle.SubtitleLanguage);
}

}  // namespace vc::engine
