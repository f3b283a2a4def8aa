/*
 * The shared renderer logic: one output pin connects through ReceiveConnection, then delivers
 * samples, segments, flushes and end of stream on its own thread while the graph drives Stop,
 * Pause and Run. One mutex guards all state, and one condition variable wakes the pacing wait in
 * Receive and the graph's WaitCued whenever state, flushing or end of stream changes. Completion
 * goes out once per stream through the event sink, at end of stream while running (or paused, if
 * unpaced), or later when Run starts. Subclass hooks and the sink run with the lock released.
 */
#include "preview/BaseRenderer.h"

#include <algorithm>

#include "preview/SourceStreamPin.h"

namespace vc::preview {

namespace {
// Longest single wait of a paced sample: the clock may not be the steady clock the condition
// variable waits on, so a far-off due time is approached in steps.
constexpr auto kPacingStep = std::chrono::milliseconds(10);
}  // namespace

TBaseRenderer::TBaseRenderer(TMajorType kind, bool paced)
    : FKind(kind), FAllocator(TMemAllocator::Create()), FPaced(paced) {}

// A renderer going first leaves no pin pointing at it.
TBaseRenderer::~TBaseRenderer() {
  if (TSourceStreamPin* pin = ConnectedPin()) pin->Disconnect();
}

// Video must be RGB32 with a video header and audio PCM with a wave format; any other kind needs
// only a matching major type and a format block.
TResult TBaseRenderer::CheckMediaType(const TMediaType& type) const {
  if (type.Major != FKind || !type.HasFormat()) return TResult::VFW_E_TYPE_NOT_ACCEPTED;
  if (FKind == TMajorType::Video && (type.Sub != TSubType::RGB32 || !type.VideoInfo()))
    return TResult::VFW_E_TYPE_NOT_ACCEPTED;
  if (FKind == TMajorType::Audio && (type.Sub != TSubType::PCM || !type.WaveFormat()))
    return TResult::VFW_E_TYPE_NOT_ACCEPTED;
  return TResult::S_OK;
}

TResult TBaseRenderer::ReceiveConnection(TSourceStreamPin& pin, const TMediaType& type) {
  if (CheckMediaType(type) != TResult::S_OK) return TResult::VFW_E_TYPE_NOT_ACCEPTED;
  {
    std::lock_guard lock(FLock);
    // A second pin is refused; the first must Disconnect before another can connect.
    if (FPin) return TResult::E_UNEXPECTED;
    FPin = &pin;
    FMediaType = type;
  }
  OnMediaType(type);
  return TResult::S_OK;
}

TResult TBaseRenderer::QueryAccept(const TMediaType& type) {
  // Unlike ReceiveConnection, a rejected type gives S_FALSE rather than an error.
  if (CheckMediaType(type) != TResult::S_OK) return TResult::S_FALSE;
  {
    std::lock_guard lock(FLock);
    if (!FPin) return TResult::VFW_E_NOT_CONNECTED;
    FMediaType = type;
  }
  OnMediaType(type);
  return TResult::S_OK;
}

void TBaseRenderer::Disconnect() {
  std::lock_guard lock(FLock);
  FPin = nullptr;
}

bool TBaseRenderer::IsConnected() const {
  std::lock_guard lock(FLock);
  return FPin != nullptr;
}

TMediaType TBaseRenderer::CurrentMediaType() const {
  std::lock_guard lock(FLock);
  return FMediaType;
}

TSourceStreamPin* TBaseRenderer::ConnectedPin() const {
  std::lock_guard lock(FLock);
  return FPin;
}

TResult TBaseRenderer::NotifyAllocator(const std::shared_ptr<TMemAllocator>& allocator, bool /*readOnly*/) {
  // Only this renderer's own allocator is accepted; any other gets E_FAIL.
  return allocator == FAllocator ? TResult::S_OK : TResult::E_FAIL;
}

TResult TBaseRenderer::Receive(TMediaSample& sample) {
  std::unique_lock lock(FLock);
  if (FFlushing || FEndOfStream) return TResult::S_FALSE;
  if (FState == TFilterState::Stopped) return TResult::VFW_E_WRONG_STATE;
  int64_t start = 0, stop = 0;
  const bool timed = sample.GetTime(start, stop);
  // Untimed samples, and every sample of an unpaced renderer, skip the wait and are rendered at
  // once.
  if (FPaced && timed) {
    if (FState == TFilterState::Paused) {
      lock.unlock();
      OnReceiveFirstSample(sample);
      lock.lock();
    }
    // Setting FHolding makes cued() true, so the graph's WaitCued returns once a paused renderer
    // holds this sample.
    FHolding = true;
    FChanged.notify_all();
    for (;;) {
      if (FFlushing || FState == TFilterState::Stopped || !FPaced) break;
      if (FState == TFilterState::Running && FClock) {
        // Example: run start 1,000,000, sample start 400,000, clock at 1,200,000 gives a wait of
        // 200,000 units, 20,000 microseconds; each wait is capped at 10 ms, so the loop waits
        // twice and rechecks the clock.
        const int64_t wait = FRunStart + start - FClock->Now();
        if (wait <= 0) break;
        FChanged.wait_for(lock, std::min<std::chrono::microseconds>(std::chrono::microseconds(wait / 10), kPacingStep));
      } else {
        FChanged.wait_for(lock, kPacingStep);
      }
    }
    FHolding = false;
    // A flush or stop during the wait drops the held sample instead of rendering it.
    if (FFlushing || FState == TFilterState::Stopped) return TResult::S_FALSE;
  }
  const int64_t streamTime = FState == TFilterState::Running && FClock ? FClock->Now() - FRunStart : -1;
  lock.unlock();
  RenderSample(sample, streamTime);
  return TResult::S_OK;
}

TResult TBaseRenderer::NewSegment(int64_t start, int64_t stop, double rate) {
  OnNewSegment(start, stop, rate);
  return TResult::S_OK;
}

TResult TBaseRenderer::BeginFlush() {
  {
    std::lock_guard lock(FLock);
    FFlushing = true;
    FEndOfStream = false;
    FCompleteSent = false;
  }
  FChanged.notify_all();
  OnBeginFlush();
  return TResult::S_OK;
}

TResult TBaseRenderer::EndFlush() {
  {
    std::lock_guard lock(FLock);
    FFlushing = false;
  }
  FChanged.notify_all();
  OnEndFlush();
  return TResult::S_OK;
}

TResult TBaseRenderer::EndOfStream() {
  {
    std::unique_lock lock(FLock);
    if (FFlushing) return TResult::S_FALSE;
    FEndOfStream = true;
    FChanged.notify_all();
    // A paused paced renderer leaves completion to Run, whose signalComplete sends it once the
    // graph starts.
    if (FState == TFilterState::Running || (!FPaced && FState == TFilterState::Paused)) signalComplete(lock);
  }
  OnEndOfStream();
  return TResult::S_OK;
}

void TBaseRenderer::signalComplete(std::unique_lock<std::mutex>& lock) {
  // FCompleteSent keeps the event to one per stream until Stop or BeginFlush clears it.
  if (FCompleteSent || !FEndOfStream) return;
  FCompleteSent = true;
  // The sink is copied and the lock released before calling it, so the handler may call back into
  // this renderer without deadlocking.
  TGraphEventSink sink = FEventSink;
  lock.unlock();
  if (sink) sink({TGraphEvent::TCode::Complete, TResult::S_OK});
  lock.lock();
}

void TBaseRenderer::Stop() {
  {
    std::lock_guard lock(FLock);
    FState = TFilterState::Stopped;
    FEndOfStream = false;
    FCompleteSent = false;
  }
  FChanged.notify_all();
}

void TBaseRenderer::Pause() {
  {
    std::lock_guard lock(FLock);
    FState = TFilterState::Paused;
  }
  FChanged.notify_all();
}

void TBaseRenderer::Run(int64_t startTime) {
  std::unique_lock lock(FLock);
  FRunStart = startTime;
  FState = TFilterState::Running;
  FChanged.notify_all();
  signalComplete(lock);
}

TFilterState TBaseRenderer::State() const {
  std::lock_guard lock(FLock);
  return FState;
}

void TBaseRenderer::SetClock(IReferenceClock* clock) {
  std::lock_guard lock(FLock);
  FClock = clock;
}

void TBaseRenderer::SetEventSink(TGraphEventSink sink) {
  std::lock_guard lock(FLock);
  FEventSink = std::move(sink);
}

// An unconnected renderer counts as cued, so the graph never waits on it.
bool TBaseRenderer::cued() const { return !FPin || !FPaced || FHolding || FEndOfStream; }

bool TBaseRenderer::WaitCued(std::chrono::milliseconds timeout) {
  std::unique_lock lock(FLock);
  return FChanged.wait_for(lock, timeout, [&] { return cued(); });
}

bool TBaseRenderer::Complete() const {
  std::lock_guard lock(FLock);
  return FCompleteSent;
}

}  // namespace vc::preview
