/*
 * Implements the shared pin queues and the delivery thread's loop. The decoder thread calls
 * QueueSample and QueueSubtitle, which take the pin lock. The delivery loop answers commands, asks
 * for a buffer and lets the subclass's FillBuffer fill it. It then delivers the buffer, or waits
 * briefly when nothing is ready yet. Renegotiate offers a new media type to the connected
 * renderer, then sets the type and re-sizes the allocator under the source's state lock.
 */
#include "preview/BCPushPin.h"

#include <chrono>
#include <thread>

#include "base/Errors.h"
#include "preview/BaseRenderer.h"
#include "preview/FFPushSource.h"

namespace vc::preview {

namespace {
constexpr int kNegotiationAttempts = 10;
constexpr auto kNegotiationPause = std::chrono::milliseconds(100);
// Pause after a failed GetDeliveryBuffer before asking again.
constexpr auto kBufferRetry = std::chrono::milliseconds(1);
// "Nothing yet" is retried as soon as the decoder queues something; the wait only bounds how
// long a missed wake-up can delay it, instead of spinning on an empty queue.
constexpr auto kNothingYetWait = std::chrono::milliseconds(10);
}  // namespace

TBCPushPin::TBCPushPin(TFFPushSource& source)
    : TSourceStreamPin(source, "Out"), FSource(source) {}

TBCPushPin::~TBCPushPin() = default;

void TBCPushPin::Clear() {
  std::lock_guard lock(FPinLock);
  // Only the audio pin has a ring.
  if (FRing) FRing->Clear();
  FSamples.clear();
}

void TBCPushPin::ClearSubtitles() {
  std::lock_guard lock(FPinLock);
  FSubtitles.clear();
}

void TBCPushPin::QueueSample(std::unique_ptr<TFFSample> sample) {
  {
    std::lock_guard lock(FPinLock);
    // Only an unconnected pin drops: at 120 queued samples the oldest goes and the length stays at
    // 120. A connected pin keeps growing here, and the limit is left to the decoder.
    if (FSamples.size() >= QueueLimit && !IsConnected()) FSamples.pop_front();
    FSamples.push_back(std::move(sample));
  }
  // Runs after the lock is released, so the thread it wakes can take the pin lock at once.
  Poke();
}

void TBCPushPin::QueueSubtitle(std::unique_ptr<TFFSubtitle> subtitle) {
  std::lock_guard lock(FPinLock);
  if (FSubtitles.size() >= QueueLimit && !IsConnected()) FSubtitles.pop_front();
  FSubtitles.push_back(std::move(subtitle));
}

size_t TBCPushPin::QueueCount() const {
  std::lock_guard lock(FPinLock);
  return FSamples.size();
}

size_t TBCPushPin::SubtitleCount() const {
  std::lock_guard lock(FPinLock);
  return FSubtitles.size();
}

void TBCPushPin::SetDiscontinuity() {
  std::lock_guard lock(FPinLock);
  FDiscontinuity = true;
}

TResult TBCPushPin::OnThreadStartPlay() {
  SetDiscontinuity();
  return DeliverNewSegment(FSource.StartPosition(), FSource.StopPosition(), 1.0);
}

TResult TBCPushPin::DoBufferProcessingLoop() {
  // Every run of the loop starts a new segment and marks its first sample as a discontinuity.
  OnThreadStartPlay();
  for (;;) {
    TCommand command;
    // Stop ends the loop with S_FALSE; Run and Pause are acknowledged with S_OK and any other
    // command with E_UNEXPECTED, and the loop goes on.
    if (CheckRequest(&command)) {
      if (command == TCommand::Stop) return TResult::S_FALSE;
      Reply(command == TCommand::Run || command == TCommand::Pause ? TResult::S_OK : TResult::E_UNEXPECTED);
      continue;
    }
    TSamplePtr sample;
    if (GetDeliveryBuffer(sample) != TResult::S_OK) {
      std::this_thread::sleep_for(kBufferRetry);
      continue;
    }
    TResult result;
    try {
      // An exception from FillBuffer counts as E_FAIL, so it ends the stream and aborts the graph
      // below instead of leaving the thread.
      result = FillBuffer(*sample);
    } catch (const std::exception&) {
      result = TResult::E_FAIL;
    }
    if (result == TResult::S_OK) {
      const TResult delivered = Deliver(*sample);
      // A refused delivery ends the loop with S_OK, without end of stream or an error event.
      if (delivered != TResult::S_OK) return TResult::S_OK;
      continue;
    }
    // The buffer is released before waiting or ending, so it goes back to the allocator.
    sample.reset();
    if (result == TResult::NothingYet) {
      WaitForWork(kNothingYetWait);
      continue;
    }
    // End of stream is sent in both cases; S_FALSE stops there, and any other failure also reports
    // ErrorAbort with its code to the graph.
    DeliverEndOfStream();
    if (result == TResult::S_FALSE) return TResult::S_OK;
    FSource.NotifyEvent({TGraphEvent::TCode::ErrorAbort, result});
    return result;
  }
}

TResult TBCPushPin::Renegotiate(const TMediaType& type) {
  // Queued samples belong to the old type and are dropped before anything else.
  Clear();
  TBaseRenderer* peer = ConnectedTo();
  if (!peer) return TResult::VFW_E_NOT_CONNECTED;
  bool accepted = false;
  for (int attempt = 0; attempt < kNegotiationAttempts && !accepted; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kNegotiationPause);
    accepted = peer->QueryAccept(type) == TResult::S_OK;
  }
  if (!accepted) return TResult::VFW_E_TYPE_NOT_ACCEPTED;
  std::lock_guard state(FSource.StateLock());
  TResult r = SetMediaType(type);
  if (Failed(r)) return r;
  std::shared_ptr<TMemAllocator> allocator = AllocatorInUse();
  if (!allocator) return TResult::VFW_E_NO_ALLOCATOR;
  // Decommitted before reconnecting and committed again only if it was committed before, so a
  // stopped pin stays uncommitted.
  const bool wasCommitted = allocator->Committed();
  allocator->Decommit();
  r = ReconnectAllocator();
  if (Failed(r)) return r;
  return wasCommitted ? allocator->Commit() : TResult::S_OK;
}

}  // namespace vc::preview
