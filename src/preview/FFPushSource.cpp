/*
 * Sets up the decoding source. Load opens the input and sorts its streams into video, audio and
 * subtitle lists. It then opens a decoder for the first stream of each kind and starts the decoder
 * thread. openStream and closeStream create and drop decoders, and for video they also build the
 * filter graph. The Set*Index methods swap streams under FDecodeLock while that thread runs.
 * ChangeStart raises FSeekRequest, waits on FWake until the decoder thread clears it or ends, and
 * then flushes and restarts each pin's worker. Destruction stops the pins' threads before it joins
 * the decoder thread.
 */
#include "preview/FFPushSource.h"

#include <chrono>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "base/Errors.h"
#include "base/Prompts.h"
#include "media/ColourFilters.h"
#include "preview/BaseRenderer.h"

namespace vc::preview {

namespace {
}  // namespace

// Each pin is made with a reference to this source and registered through AddPin with its raw
// pointer, while the unique_ptr members keep the objects.
TFFPushSource::TFFPushSource(std::string name)
    : TBCSourceSeeking(std::move(name)),
      FVideoPin(std::make_unique<TBCPushPinBitmap>(*this)),
      FAudioPin(std::make_unique<TBCPushPinWav>(*this)) {
  AddPin(FVideoPin.get());
  AddPin(FAudioPin.get());
}

TFFPushSource::~TFFPushSource() {
  // The delivery threads first: they read the queues the decoder fills.
  StopForRelease();
  // The thread is joinable only after a successful Load. FTerminate is set under the seeking lock,
  // and wake() makes an idleWait on the decoder thread return at once instead of running out its
  // timeout.
  if (FDecoderThread.joinable()) {
    {
      std::lock_guard lock(SeekingLock());
      FTerminate = true;
    }
    wake();
    FDecoderThread.join();
  }
  // The pins are disconnected only after the join, when no decoder thread can queue to them any
  // more.
  FVideoPin->Disconnect();
  FAudioPin->Disconnect();
}

// ---- File source ----

TResult TFFPushSource::Load(const char* fileName, const TMediaType* type) {
  if (!fileName) return TResult::E_POINTER;
  // Both locks are held for the whole Load, taken in this order: decode lock, then seeking lock.
  std::lock_guard decode(FDecodeLock);
  std::lock_guard seeking(SeekingLock());
  // Every failure path below resets FInput and starts no thread, so Load may be tried again after
  // a failure. After a success, any further Load returns E_UNEXPECTED.
  if (FInput.Context || FDecoderThread.joinable()) return TResult::E_UNEXPECTED;
  const std::string name = fileName;
  TMediaType mediaType;
  if (type) {
    mediaType = *type;
  } else {
    mediaType.Major = TMajorType::Stream;
    mediaType.Sub = TSubType::None;
  }

  try {
    if (media::OpenInput(FInput, name, nullptr, nullptr) < 0) return TResult::E_FAIL;
  } catch (const base::EVelocastError&) {
    return TResult::E_FAIL;  // a "stream:" URL that names no stream object
  }
  AVFormatContext* context = FInput.Context.get();
  if (avformat_find_stream_info(context, nullptr) < 0) {
    // Dropping the opened context here keeps a later Load from being refused by the check above.
    FInput = {};
    return TResult::E_FAIL;
  }
  // Clears the end-of-file mark that probing the streams may leave behind, so the decoder thread's
  // first reads do not see the input as ended.
  if (context->pb) context->pb->eof_reached = 0;

  // The lists keep the library's stream indexes in file order. Audio streams are left out entirely
  // when audio was disabled before Load, and GetAudioStreamCount then reports 0.
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    switch (context->streams[i]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO: FVideoList.push_back(static_cast<int>(i)); break;
      case AVMEDIA_TYPE_AUDIO:
        if (!FDisableAudio) FAudioList.push_back(static_cast<int>(i));
        break;
      case AVMEDIA_TYPE_SUBTITLE: FSubtitleList.push_back(static_cast<int>(i)); break;
      default: break;
    }
  }
  // A choice is an index into its list, not a stream index. For example, with streams video 0,
  // audio 1 and audio 2, FAudioList is {1, 2} and choice 0 selects stream 1.
  FVideoChoice = FVideoList.empty() ? -1 : 0;
  FAudioChoice = FAudioList.empty() ? -1 : 0;
  FSubtitleChoice = FSubtitleList.empty() ? -1 : 0;
  // An input with only subtitle or other streams is refused, and all stream state is reset.
  if (FVideoChoice == -1 && FAudioChoice == -1) {
    FInput = {};
    FVideoList.clear();
    FAudioList.clear();
    FSubtitleList.clear();
    FSubtitleChoice = -1;
    return TResult::E_FAIL;
  }
  // start_time is in microseconds, and an unknown start counts as 0. streamSeconds subtracts this
  // value from every stamp.
  FStartTime = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
  // A subtitle decoder is opened only alongside a video stream. With subtitles but no video, the
  // subtitle choice is set but no subtitle decoder exists.
  if (FVideoChoice != -1) {
    openStream(TKind::Video);
    if (FSubtitleChoice != -1) openStream(TKind::Subtitle);
  }
  if (FAudioChoice != -1) openStream(TKind::Audio);

  // duration is in microseconds, so multiplying by 10 gives 100 ns units: 90 s becomes
  // 900,000,000. With a loop count of 3, FDuration becomes 2,700,000,000. An unknown duration
  // leaves FDuration as it was. Only a loop count set before Load counts here.
  FInputDuration = context->duration > 0 ? context->duration * 10 : 0;
  if (FInputDuration > 0) FDuration = FInputDuration * FLoopCount;
  FStop = FStart + FDuration;

  FFileName = name;
  FMediaType = mediaType;
  FMediaType.TemporalCompression = true;
  FMediaType.SampleSize = 1;
  FCurrentFileMediaType = FMediaType;
  // The thread starts last, after every field it reads has been set. Both locks are still held at
  // that point, so any lock its first steps take waits until Load returns.
  FDecoderThread = std::thread([this] { decoderThread(); });
  return TResult::S_OK;
}

TResult TFFPushSource::GetCurFile(std::string* fileName, TMediaType* type) {
  if (!fileName) return TResult::E_POINTER;
  // The decode lock keeps this from reading a half-finished Load. Before a successful Load the
  // name is empty.
  std::lock_guard decode(FDecodeLock);
  *fileName = FFileName;
  if (type) *type = FMediaType;
  return TResult::S_OK;
}

// ---- Streams ----

int TFFPushSource::streamIndex(TKind kind) const {
  switch (kind) {
    // This maps a choice to the library's stream index, or to -1 when no stream of that kind is
    // chosen.
    case TKind::Video: return FVideoChoice >= 0 ? FVideoList[static_cast<size_t>(FVideoChoice.load())] : -1;
    case TKind::Audio: return FAudioChoice >= 0 ? FAudioList[static_cast<size_t>(FAudioChoice.load())] : -1;
    case TKind::Subtitle:
      return FSubtitleChoice >= 0 ? FSubtitleList[static_cast<size_t>(FSubtitleChoice.load())] : -1;
  }
  return -1;
}

AVStream* TFFPushSource::stream(TKind kind) const {
  const int index = streamIndex(kind);
  return index >= 0 ? FInput.Context->streams[index] : nullptr;
}

double TFFPushSource::streamSeconds(int64_t stamp, AVRational timeBase) const {
  // Gives seconds from the container's start. For example, with time base 1/90000, stamp 180000
  // and a start_time of 1,000,000 µs, the result is 2.0 − 1.0 = 1.0 s.
  return av_q2d(timeBase) * static_cast<double>(stamp) - static_cast<double>(FStartTime) / AV_TIME_BASE;
}

void TFFPushSource::openStream(TKind kind) {
  AVStream* st = stream(kind);
  if (!st) return;
  // Without a decoder, or when it cannot be opened, the stream stays chosen and its packets are
  // skipped.
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return;
  media::TCodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), st->codecpar) < 0) return;
  // Frames then carry timestamps in the stream's own time base, which streamSeconds converts.
  decoder->pkt_timebase = st->time_base;
  decoder->workaround_bugs = 1;
  decoder->lowres = 0;
  decoder->err_recognition = AV_EF_CAREFUL;
  decoder->error_concealment = 3;
  // The library's own thread count: catching up from a key frame after a seek is most of a
  // seek's time, and today's decoders thread safely within one context.
  decoder->thread_count = 0;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return;
  st->discard = AVDISCARD_DEFAULT;
  switch (kind) {
    case TKind::Audio:
      // The converter is reset so it is rebuilt for the new decoder's sample format. The pin is
      // offered 16-bit samples at the decoder's rate.
      FAudioConverter.Reset();
      FAudioPin->SetAudioFormat(PreviewChannels(decoder->ch_layout.nb_channels), 16, decoder->sample_rate);
      FAudioDecoder = std::move(decoder);
      break;
    case TKind::Video: {
      FVideoDecoder = std::move(decoder);
      const AVRational rate = av_guess_frame_rate(FInput.Context.get(), st, nullptr);
      // For example, a guessed rate of 25/1 gives 0.04 s and 30000/1001 gives about 0.0334 s. An
      // unknown rate falls back to 0.04 s.
      FFrameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
      FVideoWidth = FVideoDecoder->width;
      FVideoHeight = FVideoDecoder->height;
      // The decoder's view can still have zero size or no format. In that case buildVideoGraph
      // leaves the graph unbuilt, and the width and height stay the decoder's.
      FPictureInput = TVideoInput{};
      FPictureInput.Width = FVideoDecoder->width;
      FPictureInput.Height = FVideoDecoder->height;
      FPictureInput.Format = FVideoDecoder->pix_fmt;
      FPictureInput.Colour = media::ColourTagsOf(*st->codecpar);
      FPictureInput.TimeBase = st->time_base;
      FPictureInput.SampleAspect = FVideoDecoder->sample_aspect_ratio;
      FPictureInput.FrameRate = rate;
      FPictureInput.Orientation = media::StreamOrientation(*st);
      buildVideoGraph();
      break;
    }
    case TKind::Subtitle: FSubtitleDecoder = std::move(decoder); break;
  }
}

void TFFPushSource::closeStream(TKind kind) {
  // Only the decoder and its converter or graph are dropped. The choice and the pin's format are
  // left untouched.
  switch (kind) {
    case TKind::Audio:
      FAudioConverter.Reset();
      FAudioDecoder.reset();
      break;
    case TKind::Video:
      FVideoGraph.Reset();
      FVideoDecoder.reset();
      break;
    case TKind::Subtitle: FSubtitleDecoder.reset(); break;
  }
}

// Builds the graph for the pictures as they were last seen (the decoder's view until the first
// picture is decoded).
void TFFPushSource::buildVideoGraph() {
  // The graph is reset first, so that an early return leaves no graph built for an earlier picture
  // shape.
  FVideoGraph.Reset();
  if (!FVideoDecoder) return;
  // Some decoders only know the picture format once they have decoded a picture.
  if (FPictureInput.Width <= 0 || FPictureInput.Height <= 0 || FPictureInput.Format == AV_PIX_FMT_NONE) return;
  FVideoGraph.Build(FPictureInput, FVideoFilters, FScalerFlags);
  FVideoWidth = FVideoGraph.OutputWidth();
  FVideoHeight = FVideoGraph.OutputHeight();
  const AVRational sar = FVideoGraph.OutputSampleAspect();
  int x = 0, y = 0;
  // For example, 720×576 with SAR 16/15 gives 11520:8640, which reduces to 4:3. A square or
  // unknown SAR leaves both values 0.
  if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
    av_reduce(&x, &y, int64_t{FVideoWidth} * sar.num, int64_t{FVideoHeight} * sar.den, INT32_MAX);
  FPictAspectX = x;
  FPictAspectY = y;
}

TMediaType TFFPushSource::videoMediaType() {
  TMediaType type;
  // This is the type the video pin offers first, which is also the one Render in the graph checks.
  FVideoPin->GetMediaType(0, &type);
  return type;
}

std::vector<std::string> TFFPushSource::VideoFilterNames() {
  std::lock_guard decode(FDecodeLock);
  return FVideoGraph.FilterNames();
}

// ---- IAVConfig ----

bool TFFPushSource::HasVideo() { return FVideoChoice != -1; }
// FDisableAudio is checked here as well because it can be set after Load, which does not close an
// audio decoder that is already open.
bool TFFPushSource::HasAudio() { return FAudioChoice != -1 && !FDisableAudio; }
bool TFFPushSource::HasSubtitle() { return FSubtitleChoice != -1; }

void TFFPushSource::SetVideoFilters(const std::string& text) {
  std::lock_guard decode(FDecodeLock);
  FVideoFilters = text;
  // Before Load, or without video, only the text is stored. openStream builds the graph with it
  // later.
  if (!FDecoderThread.joinable() || !HasVideo()) return;
  // Queued pictures came from the old graph, so they are cleared. The new graph may change the
  // output size, which is why the pin renegotiates.
  FVideoPin->Clear();
  buildVideoGraph();
  if (FVideoPin->IsConnected()) FVideoPin->Renegotiate(videoMediaType());
}

void TFFPushSource::SetDisableAudio(bool disable) { FDisableAudio = disable; }

void TFFPushSource::SetOnBuffer(TFFOnBufferEvent handler) {
  std::lock_guard lock(FEventLock);
  FOnBuffer = std::move(handler);
}

void TFFPushSource::SetLoopCount(int32_t count) {
  // The count is multiplied into FDuration in Load.
  if (count <= 0) throw base::EVelocastError("Loop count must be larger than 0");
  FLoopCount = count;
}

void TFFPushSource::SetOnAudioBuffer(TFFOnAudioBufferEvent handler) {
  std::lock_guard lock(FEventLock);
  FOnAudioBuffer = std::move(handler);
}

void TFFPushSource::FireOnBuffer(uint8_t* buffer, int32_t width, int32_t height) {
  TFFOnBufferEvent handler;
  {
    std::lock_guard lock(FEventLock);
    // The handler is copied under the lock and called outside it. A handler can therefore call
    // SetOnBuffer without deadlocking, and a replacement does not destroy the function that is
    // running.
    handler = FOnBuffer;
  }
  if (handler) handler(this, buffer, width, height);
}

void TFFPushSource::FireOnAudioBuffer(uint8_t* buffer, int32_t byteCount) {
  TFFOnAudioBufferEvent handler;
  {
    std::lock_guard lock(FEventLock);
    handler = FOnAudioBuffer;
  }
  if (handler) handler(this, buffer, byteCount);
}

int32_t TFFPushSource::GetAudioStreamCount() { return static_cast<int32_t>(FAudioList.size()); }
int32_t TFFPushSource::GetVideoStreamCount() { return static_cast<int32_t>(FVideoList.size()); }
int32_t TFFPushSource::GetSubtitleStreamCount() { return static_cast<int32_t>(FSubtitleList.size()); }
int32_t TFFPushSource::GetVideoWidth() { return HasVideo() ? FVideoWidth.load() : 0; }
int32_t TFFPushSource::GetVideoHeight() { return HasVideo() ? FVideoHeight.load() : 0; }

void TFFPushSource::SetAudioIndex(int32_t index) {
  switchStream(FAudioChoice, FAudioList, index, [this] {
    FAudioPin->Clear();
    closeStream(TKind::Audio);
    openStream(TKind::Audio);
    if (FAudioPin->IsConnected() && HasAudio()) {
      TMediaType type;
      // When the pin cannot give a media type, renegotiation is skipped.
      if (FAudioPin->GetMediaType(0, &type) == TResult::S_OK) FAudioPin->Renegotiate(type);
    }
  });
}

void TFFPushSource::SetVideoIndex(int32_t index) {
  switchStream(FVideoChoice, FVideoList, index, [this] {
    FVideoPin->Clear();
    closeStream(TKind::Video);
    // The guesser is reset so the new stream's timestamps are not judged against the old stream's
    // history.
    FGuesser.Reset();
    openStream(TKind::Video);
    if (FVideoPin->IsConnected()) FVideoPin->Renegotiate(videoMediaType());
  });
}

void TFFPushSource::SetSubtitleIndex(int32_t index) {
  switchStream(FSubtitleChoice, FSubtitleList, index, [this] {
    // Only queued subtitles are cleared. The video format does not change, so nothing is
    // renegotiated.
    FVideoPin->ClearSubtitles();
    closeStream(TKind::Subtitle);
    openStream(TKind::Subtitle);
  });
}

// Stream switches take effect while the decoder thread runs; before Load there is nothing to
// switch. A kind the file does not have cannot be switched (the index check fails first).
void TFFPushSource::switchStream(std::atomic<int32_t>& choice, const std::vector<int>& list, int32_t index,
                                 const std::function<void()>& reopen) {
  // The no-change test comes before the range check, so choosing the current index again is always
  // accepted, even before Load.
  if (index == choice) return;
  VC_ASSERT(index >= 0 && index < static_cast<int32_t>(list.size()));
  std::lock_guard decode(FDecodeLock);
  // The joinable check is made under the decode lock, which Load holds while it starts the thread.
  if (!FDecoderThread.joinable()) return;
  choice = index;
  reopen();
}

// ---- Seeking ----

TResult TFFPushSource::ChangeStart() {
  if (!DecoderRunning()) return TResult::S_OK;  // Load seeks to the start when it begins
  {
    std::lock_guard lock(SeekingLock());
    // RestartPending is raised before the request, so the pins deliver nothing from the old
    // segment while the decoder thread seeks.
    FRestartPending = true;
    FSeekRequest = true;
  }
  wake();
  {
    std::unique_lock lock(FWakeLock);
    // Returns once the decoder thread has cleared the request, or has ended. The end case makes
    // ChangeStart return E_FAIL.
    FWake.wait(lock, [&] { return !FSeekRequest || FDecoderEnded; });
  }
  // For each pin with a worker: begin the flush, stop the worker, end the flush, then run the
  // worker again. This drops samples sent before the seek and starts the new segment.
  for (TBCPushPin* pin : {static_cast<TBCPushPin*>(FVideoPin.get()), static_cast<TBCPushPin*>(FAudioPin.get())}) {
    if (!pin->ThreadExists()) continue;
    pin->DeliverBeginFlush();
    pin->CallWorker(TSourceStreamPin::TCommand::Stop);
    pin->DeliverEndFlush();
    pin->CallWorker(TSourceStreamPin::TCommand::Run);
  }
  // Delivery is allowed again only after every pin has restarted. The Poke calls then resume the
  // pins.
  FRestartPending = false;
  FVideoPin->Poke();
  FAudioPin->Poke();
  return FDecoderEnded ? TResult::E_FAIL : TResult::S_OK;
}

// The flag is changed before the lock is taken here, so a waiter either sees it when it checks or
// is already waiting when the notification comes.
void TFFPushSource::wake() {
  { std::lock_guard lock(FWakeLock); }
  FWake.notify_all();
}

void TFFPushSource::idleWait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(FWakeLock);
  // Returns early when a seek or the end is asked for. Otherwise it returns after the timeout.
  FWake.wait_for(lock, timeout, [&] { return FSeekRequest || FTerminate; });
}

}  // namespace vc::preview
