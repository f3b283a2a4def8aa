#pragma once
// TVideoWidgetRenderer: the preview graph's video renderer. It takes the source's BGRA pictures
// (rows top first) on the pin's delivery thread, copies each one into an image and posts it to a
// TVideoWindow, which shows it on the UI thread. Paced, so pictures appear at their times; the
// first picture of a pause is shown at once, as the still picture of the paused graph.
#include <QImage>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "preview/BaseRenderer.h"

namespace vc::gui {

class TVideoWindow;

class TVideoWidgetRenderer final : public preview::TBaseRenderer {
 public:
  TVideoWidgetRenderer();

  // UI thread. The window pictures go to; nullptr detaches it: once this returns, no delivery
  // thread touches the old window any more.
  void SetWindow(TVideoWindow* window);
  // The stream position (100 ns) where the picture presented last begins; none when no picture
  // was presented since the last flush (a seek).
  std::optional<int64_t> PresentedTime();
  // PresentedTime, waiting up to timeout for a picture to be presented when none has been since
  // the last flush.
  std::optional<int64_t> WaitPresentedTime(std::chrono::milliseconds timeout);

 protected:
  void RenderSample(const preview::TMediaSample& sample, int64_t streamTime) override;
  void OnReceiveFirstSample(const preview::TMediaSample& sample) override;
  void OnMediaType(const preview::TMediaType& type) override;
  void OnNewSegment(int64_t start, int64_t stop, double rate) override;
  void OnBeginFlush() override;

 private:
  void present(const preview::TMediaSample& sample);

  std::mutex FLock;  // guards everything below
  std::condition_variable FPresentedChanged;
  TVideoWindow* FWindow = nullptr;
  int FWidth = 0;   // pixels
  int FHeight = 0;  // rows
  int FStride = 0;  // bytes per row of the samples
  QSize FShape;     // the display shape of the pictures (empty: their own size)
  int64_t FSegmentStart = 0;         // stream position of sample time 0, 100 ns
  std::optional<int64_t> FPresented;  // see PresentedTime, 100 ns
};

}  // namespace vc::gui
