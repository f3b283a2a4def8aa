/*
 * Probes a media file and turns a path into a verdict on whether it can be a conversion source.
 * open() reads the container's stream info. It opens a decoder for the first video and the first
 * audio stream and copies their codec name, size, rates and bitrates into fields. SetActive drives
 * open() and close(). open() clears earlier facts first and stores the input context only after
 * every step succeeded. ProbeSourceFile runs one probe and reports either an error text or the
 * container's duration.
 */
#include "media/AVProbe.h"

#include <filesystem>
#include <limits>

#include "base/Errors.h"
#include "base/Format.h"
#include "media/InputOpener.h"

namespace vc::media {

namespace {

// Narrows a 64-bit rate for the int32 getters: values above the int32 maximum give the maximum,
// and negative values give 0.
int32_t clampedInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < 0) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

TAVProbe::~TAVProbe() { close(); }

void TAVProbe::SetActive(bool value) {
  // Asking for the state the probe already has does nothing, so true on an active probe does not
  // reopen the file.
  if (value == Active()) return;
  if (!value) {
    close();
    return;
  }
  std::error_code ec;
  // The error_code overload does not throw; a missing or unreadable path just leaves the probe
  // inactive.
  if (!std::filesystem::exists(FFileName, ec)) return;
  try {
    open();
  } catch (...) {
    // FContext is still null here, so this mainly drops the library handle that open() took.
    close();
    throw;
  }
}

void TAVProbe::open() {
  clearFacts();
  FLibrary = std::make_unique<TMediaLibraryUse>();
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, FileUrl(FFileName).c_str(), nullptr, nullptr) < 0)
    throw base::EVelocastError("Error Opening File!");
  // Owned from here on, so the input is freed if stream info or a decoder throws.
  TInputFormatPtr context(raw);
  if (avformat_find_stream_info(context.get(), nullptr) < 0)
    throw base::EVelocastError("Can not find stream information");
  // Only the first stream of each kind counts; the others do not make a file more acceptable.
  bool videoSeen = false;
  bool audioSeen = false;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream& stream = *context->streams[i];
    const AVMediaType type = stream.codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && !videoSeen) {
      videoSeen = true;
      probeVideo(stream);
    } else if (type == AVMEDIA_TYPE_AUDIO && !audioSeen) {
      audioSeen = true;
      probeAudio(stream);
    }
  }
  // AV_TIME_BASE units: 90,000,000 gives 90 s; an unknown or zero duration leaves 0.
  if (context->duration > 0) FDuration = static_cast<double>(context->duration) / AV_TIME_BASE;
  // Stored last, so Active() becomes true only after every probe step succeeded.
  FContext = std::move(context);
}

void TAVProbe::close() {
  FContext.reset();
  FLibrary.reset();
}

void TAVProbe::clearFacts() {
  FHasVideo = FHasAudio = false;
  FVideoCodec.clear();
  FAudioCodec.clear();
  FWidth = FHeight = FSampleRate = FChannels = FAudioBitrate = FVideoBitrate = 0;
  FFrameRate = 0;
  FDuration = 0;
}

TCodecContextPtr TAVProbe::openDecoder(const AVStream& stream) const {
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!decoder)
    throw base::EVelocastError(
        base::Format("Unsupported codec(id=%d) for input stream %d", stream.codecpar->codec_id, stream.index));
  TCodecContextPtr codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0)
    throw base::EVelocastError(base::Format("Error while opening codec for input stream %d", stream.index));
  return codec;
}

void TAVProbe::probeVideo(const AVStream& stream) {
  const TCodecContextPtr codec = openDecoder(stream);
  FHasVideo = true;
  FVideoCodec = codec->codec->name;
  FWidth = codec->width;
  FHeight = codec->height;
  FVideoBitrate = clampedInt32(codec->bit_rate);
  // A zero denominator gives 0 rather than a division by zero.
  FFrameRate = stream.r_frame_rate.den != 0 ? av_q2d(stream.r_frame_rate) : 0;
}

void TAVProbe::probeAudio(const AVStream& stream) {
  const TCodecContextPtr codec = openDecoder(stream);
  FHasAudio = true;
  FAudioCodec = codec->codec->name;
  FSampleRate = codec->sample_rate;
  FChannels = codec->ch_layout.nb_channels;
  const int bits = av_get_bits_per_sample(codec->codec_id);
  // For PCM, 48000 Hz × 2 channels × 16 bits gives 1,536,000 bit/s; compressed codecs have 0 bits
  // per sample and use the stream's bit_rate.
  FAudioBitrate = bits != 0 ? clampedInt32(int64_t{FSampleRate} * FChannels * bits) : clampedInt32(codec->bit_rate);
}

TSourceVerdict ProbeSourceFile(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {.Reason = "there is no such file"};
  TAVProbe probe;
  probe.SetFileName(file);
  try {
    probe.SetActive(true);
  } catch (const std::exception& e) {
    return {.Reason = e.what()};
  }
  // Reached when the container opened but had neither kind of stream; a decoder that fails would
  // already have thrown.
  if (!probe.HasVideo() && !probe.HasAudio()) return {.Reason = "it holds no video or audio that can be decoded"};
  return {.Reason = {}, .Seconds = probe.Duration()};
}

}  // namespace vc::media
