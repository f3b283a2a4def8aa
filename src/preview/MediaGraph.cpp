/*
 * Runs the graph. Registered members are told on activation to add a source and render its pins to
 * the video and sound renderers. Play, Pause and Stop move the source and renderers between
 * states, one operation at a time under the recursive FLock. Position is FPositionBase plus a
 * stream time measured against the chosen clock, using FRunStart while running and FPausedAt
 * otherwise. Seeks pause the renderers, seek the source and run again. Filter events are collected
 * under a separate FEventLock, which WaitForCompletion waits on.
 */
#include "preview/MediaGraph.h"

#include <algorithm>

#include "preview/MediaSeeking.h"
#include "preview/SourceFilter.h"
#include "preview/SourceStreamPin.h"

namespace vc::preview {

namespace {
// Time between the run command and the presentation of stream time 0: the renderers hold their
// first samples already, so this only covers the run calls themselves.
constexpr int64_t kRunLatency = 10 * UnitsPerMillisecond;
// How long a run waits for every renderer to hold its first sample.
constexpr auto kCueTimeout = std::chrono::milliseconds(3000);
}  // namespace

// The steady clock is used until a connected sound renderer provides a clock.
TMediaGraph::TMediaGraph() : FClock(&FSteadyClock) {}

TMediaGraph::~TMediaGraph() {
  // Members are copied under the lock and called outside it, so a member may unregister during its
  // GraphDestroyed.
  ClearGraph();
  std::vector<IGraphMember*> members;
  {
    std::lock_guard lock(FLock);
    members = FMembers;
  }
  for (IGraphMember* member : members) member->GraphDestroyed(*this);
}

void TMediaGraph::SetVideoRenderer(std::shared_ptr<TBaseRenderer> renderer) {
  std::lock_guard lock(FLock);
  FVideoRenderer = std::move(renderer);
  if (FVideoRenderer) FVideoRenderer->SetEventSink([this](const TGraphEvent& e) { onEvent(e); });
}

void TMediaGraph::SetSoundRenderer(std::shared_ptr<TBaseRenderer> renderer) {
  std::lock_guard lock(FLock);
  FSoundRenderer = std::move(renderer);
  if (FSoundRenderer) FSoundRenderer->SetEventSink([this](const TGraphEvent& e) { onEvent(e); });
}

void TMediaGraph::Register(IGraphMember* member) {
  std::lock_guard lock(FLock);
  // A member that is already registered is not added twice.
  if (std::find(FMembers.begin(), FMembers.end(), member) == FMembers.end()) FMembers.push_back(member);
}

void TMediaGraph::Unregister(IGraphMember* member) {
  std::lock_guard lock(FLock);
  FMembers.erase(std::remove(FMembers.begin(), FMembers.end(), member), FMembers.end());
}

void TMediaGraph::Refresh() {
  std::vector<IGraphMember*> members;
  {
    std::lock_guard lock(FLock);
    members = FMembers;
  }
  for (IGraphMember* member : members) member->GraphRefresh(*this);
}

bool TMediaGraph::Active() const {
  std::lock_guard lock(FLock);
  return FActive;
}

void TMediaGraph::SetActive(bool active) {
  std::lock_guard lock(FLock);
  // Setting the current state again does nothing.
  if (active == FActive) return;
  if (active) {
    FActive = true;
    FState = TState::Stopped;
    FPositionBase = FPausedAt = 0;
    const std::vector<IGraphMember*> members = FMembers;
    try {
      for (IGraphMember* member : members) member->GraphAdded(*this);
    } catch (...) {
      // A throwing member deactivates the graph before the exception is rethrown. FActive is
      // already true, so the nested call runs the removal path for every member. FLock is
      // recursive, so that call can take the lock again.
      SetActive(false);
      throw;
    }
    return;
  }
  // Teardown order: stop, then GraphRemoving, then clear the filters, then GraphRemoved. Only
  // after that does the graph become inactive.
  Stop();
  const std::vector<IGraphMember*> members = FMembers;
  for (IGraphMember* member : members) member->GraphRemoving(*this);
  ClearGraph();
  for (IGraphMember* member : members) member->GraphRemoved(*this);
  FActive = false;
  FState = TState::NotInitialised;
}

void TMediaGraph::ClearGraph() {
  std::lock_guard lock(FLock);
  if (!FSource) return;
  // Renderers are stopped before the source, and the source's pins are then disconnected. Clearing
  // the event sink before release keeps later events from the source out of FEvents.
  for (TBaseRenderer* renderer : {FVideoRenderer.get(), FSoundRenderer.get()})
    if (renderer) renderer->Stop();
  FSource->Stop();
  for (int i = 0; i < FSource->PinCount(); ++i) FSource->Pin(i)->Disconnect();
  FSource->SetEventSink({});
  FSource.reset();
  {
    std::lock_guard events(FEventLock);
    FEvents.clear();
    FAborted = false;
  }
  // From SetActive(false) this sets Stopped, because FActive is still true; that call then
  // overwrites it with NotInitialised.
  FState = FActive ? TState::Stopped : TState::NotInitialised;
  FPositionBase = FPausedAt = 0;
  // The sound renderer's clock is dropped together with its connection.
  FClock = &FSteadyClock;
}

TResult TMediaGraph::AddFilter(std::shared_ptr<TSourceFilter> filter) {
  std::lock_guard lock(FLock);
  if (!filter) return TResult::E_POINTER;
  if (FSource) return TResult::E_UNEXPECTED;  // one source per graph
  FSource = std::move(filter);
  FSource->SetEventSink([this](const TGraphEvent& e) { onEvent(e); });
  return TResult::S_OK;
}

TResult TMediaGraph::Render(TSourceStreamPin& pin) {
  std::lock_guard lock(FLock);
  // NotInitialised, Paused and Running are all refused.
  if (FState != TState::Stopped) return TResult::VFW_E_WRONG_STATE;
  for (TBaseRenderer* renderer : {FVideoRenderer.get(), FSoundRenderer.get()}) {
    if (!renderer || renderer->IsConnected()) continue;
    TMediaType offered;
    // The first free renderer whose kind matches the major type of the pin's first media type is
    // used. Its result is returned even when the connection fails.
    if (pin.GetMediaType(0, &offered) != TResult::S_OK || offered.Major != renderer->Kind()) continue;
    const TResult r = pin.Connect(*renderer);
    if (Succeeded(r)) chooseClock();
    return r;
  }
  return TResult::VFW_E_CANNOT_RENDER;
}

void TMediaGraph::chooseClock() {
  FClock = &FSteadyClock;
  if (FSoundRenderer && FSoundRenderer->IsConnected())
    if (IReferenceClock* clock = FSoundRenderer->ProvidedClock()) FClock = clock;
  for (TBaseRenderer* renderer : {FVideoRenderer.get(), FSoundRenderer.get()})
    if (renderer) renderer->SetClock(FClock);
}

std::vector<TBaseRenderer*> TMediaGraph::connectedRenderers() const {
  std::vector<TBaseRenderer*> renderers;
  for (TBaseRenderer* renderer : {FVideoRenderer.get(), FSoundRenderer.get()})
    if (renderer && renderer->IsConnected()) renderers.push_back(renderer);
  return renderers;
}

int64_t TMediaGraph::streamTime() const {
  // While running this is the clock's time since FRunStart. Otherwise it is the time that was
  // frozen at the pause.
  return FState == TState::Running ? FClock->Now() - FRunStart : FPausedAt;
}

void TMediaGraph::pauseRenderers() {
  // Stream time is captured before the renderers pause.
  if (FState == TState::Running) FPausedAt = FClock->Now() - FRunStart;
  for (TBaseRenderer* renderer : connectedRenderers()) renderer->Pause();
}

// Runs once every renderer holds its first sample, so they all start together.
void TMediaGraph::runAll() {
  // Each wait lasts at most kCueTimeout, and the renderers are waited on one after another.
  for (TBaseRenderer* renderer : connectedRenderers()) renderer->WaitCued(kCueTimeout);
  // For example, paused at 20 s with the clock at 50 s, FRunStart becomes 30 s plus kRunLatency.
  // Stream time therefore reads 20 s once the latency has passed.
  FRunStart = FClock->Now() + kRunLatency - FPausedAt;
  for (TBaseRenderer* renderer : connectedRenderers()) renderer->Run(FRunStart);
  // The source is given the same start time as the renderers.
  if (FSource) FSource->Run(FRunStart);
  FState = TState::Running;
}

TResult TMediaGraph::Play() {
  std::lock_guard lock(FLock);
  if (!FActive) return TResult::VFW_E_WRONG_STATE;
  if (FState == TState::Running) return TResult::S_OK;
  // From Stopped the graph pauses first, so the source and renderers are cued before runAll waits
  // for them.
  if (FState == TState::Stopped) {
    const TResult r = Pause();
    if (Failed(r)) return r;
  }
  runAll();
  return TResult::S_OK;
}

TResult TMediaGraph::Pause() {
  std::lock_guard lock(FLock);
  if (!FActive) return TResult::VFW_E_WRONG_STATE;
  if (FState == TState::Paused) return TResult::S_OK;
  pauseRenderers();
  if (FSource) {
    const TResult r = FSource->Pause();
    if (Failed(r)) return r;
  }
  // The state becomes Paused only when the source's pause succeeds.
  FState = TState::Paused;
  return TResult::S_OK;
}

TResult TMediaGraph::Stop() {
  std::lock_guard lock(FLock);
  if (!FActive || FState == TState::Stopped) return TResult::S_OK;
  // The position is read while the clock still runs. After Stop it would come from FPausedAt
  // instead.
  const int64_t position = CurrentPosition();
  // Renderers first: a paced renderer holding a delivery lets it go.
  for (TBaseRenderer* renderer : connectedRenderers()) renderer->Stop();
  if (FSource) FSource->Stop();
  FState = TState::Stopped;
  // The next run continues where this one stopped, with fresh stream times.
  if (FSource && FSource->Seeking()) {
    int64_t current = position;
    FSource->Seeking()->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }
  FPositionBase = position;
  FPausedAt = 0;
  return TResult::S_OK;
}

TMediaGraph::TState TMediaGraph::State() const {
  std::lock_guard lock(FLock);
  return FState;
}

TResult TMediaGraph::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop, uint32_t stopFlags) {
  std::lock_guard lock(FLock);
  if (!FSource || !FSource->Seeking()) return TResult::E_NOTIMPL;
  IMediaSeeking& seeking = *FSource->Seeking();
  const bool wasRunning = FState == TState::Running;
  if (wasRunning) pauseRenderers();
  {
    std::lock_guard events(FEventLock);
    // Clearing FAborted means an earlier abort does not end the next WaitForCompletion at once.
    FAborted = false;
  }
  const TResult r = seeking.SetPositions(current, currentFlags, stop, stopFlags);
  // The base is taken only when the current position was changed and the seek succeeded. A change
  // to the stop position alone keeps the stream time.
  if ((currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning && Succeeded(r)) {
    seeking.GetPositions(&FPositionBase, nullptr);
    FPausedAt = 0;
  }
  if (wasRunning) {
    // runAll starts from Paused with FPausedAt at 0, so stream time 0 lines up with the new
    // position.
    FState = TState::Paused;
    runAll();
  }
  return r;
}

TResult TMediaGraph::Seek(int64_t position) {
  return SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

TResult TMediaGraph::SeekToKeyFrame(int64_t position) {
  return SetPositions(&position, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                      AM_SEEKING_NoPositioning);
}

int64_t TMediaGraph::CurrentPosition() const {
  std::lock_guard lock(FLock);
  if (!FSource) return 0;
  // Negative stream time during the run latency counts as 0. When the duration is known the
  // position is capped: base 10 s, stream time 3 s and duration 12 s give 12 s.
  const int64_t position = FPositionBase + std::max<int64_t>(streamTime(), 0);
  const int64_t duration = Duration();
  return duration > 0 ? std::min(position, duration) : position;
}

int64_t TMediaGraph::Duration() const {
  std::lock_guard lock(FLock);
  int64_t duration = 0;
  // The duration stays 0 when GetDuration does not set it.
  if (FSource && FSource->Seeking()) FSource->Seeking()->GetDuration(&duration);
  return duration;
}

void TMediaGraph::onEvent(const TGraphEvent& event) {
  {
    std::lock_guard lock(FEventLock);
    FEvents.push_back(event);
    if (event.Code == TGraphEvent::TCode::ErrorAbort) FAborted = true;
  }
  // Waiters are notified after the event lock is released.
  FEventChanged.notify_all();
}

std::vector<TGraphEvent> TMediaGraph::Events() const {
  std::lock_guard lock(FEventLock);
  return FEvents;
}

bool TMediaGraph::WaitForCompletion(std::chrono::milliseconds timeout) {
  std::vector<TBaseRenderer*> renderers;
  {
    std::lock_guard lock(FLock);
    // The renderers are copied under FLock, and the wait holds only FEventLock, so graph
    // operations are not blocked while waiting.
    renderers = connectedRenderers();
  }
  std::unique_lock lock(FEventLock);
  return FEventChanged.wait_for(lock, timeout, [&] {
    if (FAborted) return true;
    // The condition is checked at once and again on every event. With no connected renderers
    // all_of is true, so the wait returns true immediately.
    return std::all_of(renderers.begin(), renderers.end(), [](TBaseRenderer* r) { return r->Complete(); });
  });
}

}  // namespace vc::preview
