#include "gui/VideoWidgetRenderer.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "gui/VideoWindow.h"
#include "preview/MediaSample.h"

namespace vc::gui {

namespace {

// BGRA bytes are what a 32-bit RGB image holds in memory on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// The picture a sample of the current format holds; null when the sample is too short for it.
QImage pictureOf(const preview::TMediaSample& sample, int width, int height, int stride) {
  if (width <= 0 || height <= 0 || stride < width * 4) return {};
  if (static_cast<int64_t>(stride) * height > sample.ActualDataLength()) return {};
  QImage picture(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row)
    std::memcpy(picture.scanLine(row), sample.Pointer() + static_cast<ptrdiff_t>(row) * stride,
                static_cast<size_t>(width) * 4);
  return picture;
}

}  // namespace

TVideoWidgetRenderer::TVideoWidgetRenderer() : TBaseRenderer(preview::TMajorType::Video, /*paced=*/true) {}

void TVideoWidgetRenderer::SetWindow(TVideoWindow* window) {
  std::lock_guard lock(FLock);
  FWindow = window;
}

void TVideoWidgetRenderer::OnMediaType(const preview::TMediaType& type) {
  const preview::TVideoInfoHeader* info = type.VideoInfo();
  if (!info) return;
  std::lock_guard lock(FLock);
  FWidth = info->Header.Width;
  FHeight = std::abs(info->Header.Height);  // the source holds rows top first whatever the sign
  FStride = std::abs(preview::BitmapRowBytes(info->Header));
  FShape = info->PictAspectX > 0 && info->PictAspectY > 0 ? QSize(info->PictAspectX, info->PictAspectY) : QSize();
}

void TVideoWidgetRenderer::RenderSample(const preview::TMediaSample& sample, int64_t) { present(sample); }

void TVideoWidgetRenderer::OnReceiveFirstSample(const preview::TMediaSample& sample) { present(sample); }

void TVideoWidgetRenderer::OnNewSegment(int64_t start, int64_t, double) {
  std::lock_guard lock(FLock);
  FSegmentStart = start;
}

void TVideoWidgetRenderer::OnBeginFlush() {
  std::lock_guard lock(FLock);
  FPresented.reset();
}

std::optional<int64_t> TVideoWidgetRenderer::PresentedTime() {
  std::lock_guard lock(FLock);
  return FPresented;
}

std::optional<int64_t> TVideoWidgetRenderer::WaitPresentedTime(std::chrono::milliseconds timeout) {
  std::unique_lock lock(FLock);
  FPresentedChanged.wait_for(lock, timeout, [this] { return FPresented.has_value(); });
  return FPresented;
}

void TVideoWidgetRenderer::present(const preview::TMediaSample& sample) {
  int width, height, stride;
  QSize shape;
  {
    std::lock_guard lock(FLock);
    if (int64_t start = 0, stop = 0; sample.GetTime(start, stop)) {
      FPresented = FSegmentStart + start;
      FPresentedChanged.notify_all();
    }
    if (!FWindow) return;
    width = FWidth;
    height = FHeight;
    stride = FStride;
    shape = FShape;
  }
  // The copy is made without the lock, so SetWindow never waits for it.
  QImage picture = pictureOf(sample, width, height, stride);
  if (picture.isNull()) return;
  std::lock_guard lock(FLock);
  if (FWindow) FWindow->PostPicture(std::move(picture), shape);
}

}  // namespace vc::gui
