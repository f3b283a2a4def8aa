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
    if (FFlushing || State() == preview::TFilterState::Stopped) return;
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
  if (!FSink) {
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
        FClock.Restarted();
      } else if (FSink->state() == QAudio::SuspendedState) {
        FSink->resume();
      }
      feedSink();
      break;
  }
  reportPlayed();
}

void TSoundRenderer::feedSink() {
  if (!FOutput) return;
  std::lock_guard lock(FLock);
  qsizetype room = std::min<qsizetype>(FSink->bytesFree(), static_cast<qsizetype>(FQueued.size()));
  room -= room % FBlockAlign;
  if (room <= 0) return;
  const qint64 written = FOutput->write(reinterpret_cast<const char*>(FQueued.data()), room);
  if (written <= 0) return;
  FQueued.erase(FQueued.begin(), FQueued.begin() + written);
  FSpace.notify_all();
}

// Played = what the device took minus what it still holds in its buffer.
void TSoundRenderer::reportPlayed() {
  if (!FOutput || FBytesPerSecond <= 0) {
    FClock.Report(0, false);
    return;
  }
  const int64_t held = std::max<qsizetype>(FSink->bufferSize() - FSink->bytesFree(), 0);
  const int64_t taken = FSink->processedUSecs() * 10;  // 100 ns
  const int64_t played = std::max<int64_t>(taken - held * preview::UnitsPerSecond / FBytesPerSecond, 0);
  const bool playing = FSink->state() == QAudio::ActiveState && State() == preview::TFilterState::Running;
  FClock.Report(played, playing);
}

std::shared_ptr<preview::TBaseRenderer> MakeSoundRenderer() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return std::make_shared<TSilentSoundRenderer>();
  return std::make_shared<TSoundRenderer>(device);
}

}  // namespace vc::gui
