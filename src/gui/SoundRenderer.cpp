#include "gui/SoundRenderer.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "gui/Guarded.h"
#include "gui/SilentSoundRenderer.h"
#include "preview/MediaSample.h"

namespace vc::gui {

namespace {
constexpr auto kTickInterval = std::chrono::milliseconds(20);
constexpr auto kWaitStep = std::chrono::milliseconds(10);
}  // namespace

TSoundRenderer::TSoundRenderer(QAudioDevice device)
    : TBaseRenderer(preview::TMajorType::Audio, /*paced=*/false),
      FDevice(std::move(device)),
      FTimer(std::make_unique<QTimer>()) {
  FTimer->setInterval(kTickInterval);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Guarded([this] { tick(); }); });
  FTimer->start();
}

TSoundRenderer::~TSoundRenderer() {
  FTimer.reset();
  if (FSink) FSink->stop();
}

void TSoundRenderer::OnMediaType(const preview::TMediaType& type) {
  const preview::TWaveFormatEx* wave = type.WaveFormat();
  if (!wave || wave->Channels == 0 || wave->SamplesPerSec == 0) return;
  QAudioFormat format;
  format.setSampleRate(static_cast<int>(wave->SamplesPerSec));
  format.setChannelCount(wave->Channels);
  format.setSampleFormat(QAudioFormat::Int16);
  std::lock_guard lock(FLock);
  FFormat = format;
  FFormatChanged = true;
  FCapacity = std::max<size_t>(wave->AvgBytesPerSec / 2, 32768);  // half a second
  discardQueued();
}

void TSoundRenderer::RenderSample(const preview::TMediaSample& sample, int64_t) {
  const int32_t length = std::max(sample.ActualDataLength(), 0);
  std::unique_lock lock(FLock);
  // Wait for room; a stop or a flush ends the wait and drops the block.
  for (;;) {
    if (FFailed || FFlushing || State() == preview::TFilterState::Stopped) return;
    if (FQueued.empty() || FQueued.size() + length <= FCapacity) break;
    FSpace.wait_for(lock, kWaitStep);
  }
  FQueued.insert(FQueued.end(), sample.Pointer(), sample.Pointer() + length);
}

void TSoundRenderer::discardQueued() {
  FQueued.clear();
  FDiscardDevice = true;
  FSpace.notify_all();
}

void TSoundRenderer::OnNewSegment(int64_t, int64_t, double) {
  std::lock_guard lock(FLock);
  discardQueued();
}

void TSoundRenderer::OnBeginFlush() {
  std::lock_guard lock(FLock);
  FFlushing = true;
  discardQueued();
}

void TSoundRenderer::OnEndFlush() {
  std::lock_guard lock(FLock);
  FFlushing = false;
}

void TSoundRenderer::makeSink(const QAudioFormat& format) {
  if (FSink) FSink->stop();
  FOutput = nullptr;
  FSink = std::make_unique<QAudioSink>(FDevice, format);
  FFailed = false;
  FBytesPerSecond = format.bytesForDuration(1'000'000);
  FBlockAlign = std::max(format.bytesPerFrame(), 1);
  FSink->setBufferSize(FBytesPerSecond / 4);
  FClock.Restarted();
}

void TSoundRenderer::tick() {
  bool discard = false;
  {
    std::lock_guard lock(FLock);
    if (FFormatChanged) {
      FFormatChanged = false;
      makeSink(FFormat);
    }
    std::swap(discard, FDiscardDevice);
  }
  if (!FSink || FFailed) {
    FClock.Report(0, false);
    return;
  }
  if (discard && FOutput) {
    FSink->reset();  // drops what the device still holds of the old position
    FOutput = nullptr;
    FClock.Restarted();
  }
  switch (State()) {
    case preview::TFilterState::Stopped:
      if (FOutput) {
        FSink->stop();
        FOutput = nullptr;
        FClock.Restarted();
      }
      break;
    case preview::TFilterState::Paused:
      if (FOutput && FSink->state() != QAudio::SuspendedState) FSink->suspend();
      break;
    case preview::TFilterState::Running:
      if (!FOutput) {
        FOutput = FSink->start();
        FWritten = 0;
        FClock.Restarted();
      } else if (FSink->state() == QAudio::SuspendedState) {
        FSink->resume();
      }
      feedSink();
      break;
  }
  checkFailure();
  reportPlayed();
}

// A device that cannot be opened or went away takes no more sound: from then on the blocks are
// dropped as they come (nothing waits for a device that will never take them) and the clock runs
// with the steady time.
void TSoundRenderer::checkFailure() {
  const QAudio::Error error = FSink->error();
  if (error != QAudio::OpenError && error != QAudio::FatalError) return;
  FSink->stop();
  FOutput = nullptr;
  std::lock_guard lock(FLock);
  FFailed = true;
  FQueued.clear();
  FSpace.notify_all();
}

// Keeps about a quarter of a second written ahead of what the device has played. What the sink
// says is free cannot steer this: some sound servers take more than that, others report nothing
// free while they starve.
void TSoundRenderer::feedSink() {
  if (!FOutput) return;
  const int64_t played = FSink->processedUSecs() * FBytesPerSecond / 1'000'000;  // bytes
  const int64_t ahead = FWritten - played;
  std::lock_guard lock(FLock);
  qsizetype room = std::min<qsizetype>(std::max<int64_t>(FBytesPerSecond / 4 - ahead, 0),
                                       static_cast<qsizetype>(FQueued.size()));
  room -= room % FBlockAlign;
  if (room <= 0) return;
  const qint64 written = FOutput->write(reinterpret_cast<const char*>(FQueued.data()), room);
  if (written <= 0) return;
  FWritten += written;
  FQueued.erase(FQueued.begin(), FQueued.begin() + written);
  FSpace.notify_all();
}

// The device's own count of what it has played (the sound server's playback time).
void TSoundRenderer::reportPlayed() {
  if (!FOutput) {
    FClock.Report(0, false);
    return;
  }
  const bool playing = FSink->state() == QAudio::ActiveState && State() == preview::TFilterState::Running;
  FClock.Report(FSink->processedUSecs() * 10, playing);
}

std::shared_ptr<preview::TBaseRenderer> MakeSoundRenderer() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return std::make_shared<TSilentSoundRenderer>();
  return std::make_shared<TSoundRenderer>(device);
}

}  // namespace vc::gui
