#pragma once
// TSoundRenderer: the preview graph's sound renderer on the default sound output. The pin's
// delivery thread appends the signed 16-bit interleaved blocks to a short queue (waiting while it
// is full, so the source is held back at the pace the device plays); on the UI thread a timer
// follows the graph's state (start, suspend, resume, stop the output), keeps the output a little
// ahead of what it has played, and reports what the device has played to the clock this renderer
// offers the graph. Made, used and destroyed on the UI thread, apart from the streaming calls.
#include <QAudioDevice>
#include <QAudioFormat>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gui/SoundDeviceClock.h"
#include "preview/BaseRenderer.h"

class QAudioSink;
class QIODevice;
class QTimer;

namespace vc::gui {

class TSoundRenderer final : public preview::TBaseRenderer {
 public:
  explicit TSoundRenderer(QAudioDevice device);
  ~TSoundRenderer() override;

  preview::IReferenceClock* ProvidedClock() override { return &FClock; }

 protected:
  void RenderSample(const preview::TMediaSample& sample, int64_t streamTime) override;
  void OnMediaType(const preview::TMediaType& type) override;
  void OnNewSegment(int64_t start, int64_t stop, double rate) override;
  void OnBeginFlush() override;
  void OnEndFlush() override;

 private:
  void tick();  // UI thread
  void makeSink(const QAudioFormat& format);
  void feedSink();
  void reportPlayed();
  void checkFailure();
  void discardQueued();  // under FLock

  const QAudioDevice FDevice;
  TSoundDeviceClock FClock;

  // UI thread only.
  std::unique_ptr<QTimer> FTimer;
  std::unique_ptr<QAudioSink> FSink;
  QIODevice* FOutput = nullptr;  // the sink's input while started; owned by the sink
  int FBytesPerSecond = 0;
  int FBlockAlign = 1;           // bytes of one sample frame, all channels
  int64_t FWritten = 0;          // bytes written since the sink was started

  std::mutex FLock;  // guards everything below
  std::condition_variable FSpace;
  std::vector<uint8_t> FQueued;  // sound waiting for the device
  size_t FCapacity = 0;          // bytes the queue may hold
  bool FFlushing = false;
  bool FDiscardDevice = false;   // a flush or a new segment: what the device holds is stale
  bool FFormatChanged = false;
  bool FFailed = false;          // the device takes no sound: blocks are dropped
  QAudioFormat FFormat;
};

// The sound renderer the preview uses: one on the default output, or a silent one where the
// machine has no sound output.
std::shared_ptr<preview::TBaseRenderer> MakeSoundRenderer();

}  // namespace vc::gui
