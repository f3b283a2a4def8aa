/*
 * Keeps the seeking state of a source filter under the seeking lock and answers the seeking
 * interface from it: start, stop, previous start, duration, rate and the key-frame choice. Only
 * media time is supported, so format queries accept nothing else and conversion copies the value.
 * SetPositions and SetRate update the fields under the lock. They then call ChangeStop,
 * ChangeStart or ChangeRate after releasing it, so those see the new values.
 */
#include "preview/BCSourceSeeking.h"

namespace vc::preview {

namespace {
// A null format never counts as media time here.
bool isMediaTime(const TTimeFormat* format) { return format && *format == TTimeFormat::MediaTime; }
}  // namespace

TBCSourceSeeking::TBCSourceSeeking(std::string name) : TSourceFilter(std::move(name)) {}

int64_t TBCSourceSeeking::StartPosition() const {
  std::lock_guard lock(FSeekingLock);
  return FStart;
}

int64_t TBCSourceSeeking::StopPosition() const {
  std::lock_guard lock(FSeekingLock);
  return FStop;
}

TResult TBCSourceSeeking::GetCapabilities(uint32_t* capabilities) {
  if (!capabilities) return TResult::E_POINTER;
  *capabilities = FCapabilities;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::CheckCapabilities(uint32_t* capabilities) {
  if (!capabilities) return TResult::E_POINTER;
  // S_FALSE when any requested bit is outside FCapabilities, without changing the caller's mask:
  // with FCapabilities 0b011, asking for 0b101 leaves 0b100 and gives S_FALSE.
  return (*capabilities & ~FCapabilities) != 0 ? TResult::S_FALSE : TResult::S_OK;
}

TResult TBCSourceSeeking::IsFormatSupported(const TTimeFormat* format) {
  if (!format) return TResult::E_POINTER;
  return isMediaTime(format) ? TResult::S_OK : TResult::S_FALSE;
}

TResult TBCSourceSeeking::QueryPreferredFormat(TTimeFormat* format) {
  if (!format) return TResult::E_POINTER;
  *format = TTimeFormat::MediaTime;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::GetTimeFormat(TTimeFormat* format) {
  if (!format) return TResult::E_POINTER;
  *format = TTimeFormat::MediaTime;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::IsUsingTimeFormat(const TTimeFormat* format) {
  if (!format) return TResult::E_POINTER;
  return isMediaTime(format) ? TResult::S_OK : TResult::S_FALSE;
}

TResult TBCSourceSeeking::SetTimeFormat(const TTimeFormat* format) {
  if (!format) return TResult::E_POINTER;
  // Other formats are refused with E_INVALIDARG here, while IsFormatSupported answers them with
  // S_FALSE.
  return isMediaTime(format) ? TResult::S_OK : TResult::E_INVALIDARG;
}

template <class T>
TResult TBCSourceSeeking::readGuarded(T* out, const T& field) const {
  if (!out) return TResult::E_POINTER;
  std::lock_guard lock(FSeekingLock);
  *out = field;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::GetDuration(int64_t* duration) { return readGuarded(duration, FDuration); }
TResult TBCSourceSeeking::GetStopPosition(int64_t* stop) { return readGuarded(stop, FStop); }

// The source cannot know what the renderers show; callers use the graph's own position.
TResult TBCSourceSeeking::GetCurrentPosition(int64_t* /*current*/) { return TResult::E_NOTIMPL; }

TResult TBCSourceSeeking::ConvertTimeFormat(int64_t* target, const TTimeFormat* targetFormat, int64_t source,
                                            const TTimeFormat* sourceFormat) {
  if (!target) return TResult::E_POINTER;
  // A null format stands for the current one, which is always media time, so the value is copied
  // unchanged.
  const bool targetOk = !targetFormat || isMediaTime(targetFormat);
  const bool sourceOk = !sourceFormat || isMediaTime(sourceFormat);
  if (!targetOk || !sourceOk) return TResult::E_INVALIDARG;
  *target = source;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop, uint32_t stopFlags) {
  const uint32_t currentPositioning = currentFlags & AM_SEEKING_PositioningBitsMask;
  const uint32_t stopPositioning = stopFlags & AM_SEEKING_PositioningBitsMask;
  // Stop flags may hold only positioning bits; any other bit, such as a key-frame request, is
  // refused.
  if (stopFlags != 0 && (stopFlags & ~AM_SEEKING_PositioningBitsMask) != 0) return TResult::E_INVALIDARG;
  // Once any start flag is set, its positioning must be absolute or relative, so a key-frame bit
  // without positioning, or incremental positioning, is refused.
  if (currentFlags != 0 && currentPositioning != AM_SEEKING_AbsolutePositioning &&
      currentPositioning != AM_SEEKING_RelativePositioning)
    return TResult::E_INVALIDARG;
  // A pointer is needed only for a value that actually moves.
  if ((currentPositioning != AM_SEEKING_NoPositioning && !current) ||
      (stopPositioning != AM_SEEKING_NoPositioning && !stop))
    return TResult::E_POINTER;
  {
    std::lock_guard lock(FSeekingLock);
    if (currentPositioning == AM_SEEKING_AbsolutePositioning) {
      // The old start is kept before every change of the start.
      FPreviousStart = FStart;
      FStart = *current;
    } else if (currentPositioning == AM_SEEKING_RelativePositioning) {
      FPreviousStart = FStart;
      FStart += *current;
    }
    // The key-frame choice is updated only when the start moves.
    if (currentPositioning != AM_SEEKING_NoPositioning)
      FKeyFrameFirst = (currentFlags & AM_SEEKING_SeekToKeyFrame) != 0;
    if (stopPositioning == AM_SEEKING_AbsolutePositioning)
      FStop = *stop;
    else if (stopPositioning == AM_SEEKING_RelativePositioning)
      FStop += *stop;
    else if (stopPositioning == AM_SEEKING_IncrementalPositioning)
      FStop = FStart + *stop;
  }
  // The stop is applied before the start; when both move, ChangeStart's result is returned and
  // ChangeStop's is dropped.
  TResult stopResult = TResult::S_OK;
  if (stopPositioning != AM_SEEKING_NoPositioning) stopResult = ChangeStop();
  if (currentPositioning != AM_SEEKING_NoPositioning) return ChangeStart();
  return stopResult;
}

TResult TBCSourceSeeking::GetPositions(int64_t* current, int64_t* stop) {
  std::lock_guard lock(FSeekingLock);
  // Null pointers are skipped rather than refused, unlike the single-value getters.
  if (current) *current = FStart;
  if (stop) *stop = FStop;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::GetAvailable(int64_t* earliest, int64_t* latest) {
  std::lock_guard lock(FSeekingLock);
  // The available range always runs from 0 to the duration.
  if (earliest) *earliest = 0;
  if (latest) *latest = FDuration;
  return TResult::S_OK;
}

TResult TBCSourceSeeking::SetRate(double rate) {
  {
    std::lock_guard lock(FSeekingLock);
    // Any rate is stored without a check, before ChangeRate runs outside the lock.
    FRate = rate;
  }
  return ChangeRate();
}

TResult TBCSourceSeeking::GetRate(double* rate) { return readGuarded(rate, FRate); }

TResult TBCSourceSeeking::GetPreroll(int64_t* preroll) {
  if (!preroll) return TResult::E_POINTER;
  *preroll = 0;
  return TResult::S_OK;
}

}  // namespace vc::preview
