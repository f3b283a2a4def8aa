/*
 * The video pin. It offers a single 32-bit RGB type at the source's picture size and accepts RGB32
 * types of the same height that are at least as wide. It asks for one buffer of the image size.
 * FillBuffer takes the oldest decoded picture under the pin lock, blends in any subtitle that
 * covers its start time and stamps it relative to the segment base. It then fires the buffer
 * callback and copies the rows into the renderer's sample, following a wider or bottom-up sample
 * stride. FStride comes from the agreed type; FSampleStride comes from it or from a type the
 * renderer attaches to a sample.
 */
#include "preview/BCPushPinBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "preview/FFPushSource.h"
#include "preview/ReferenceClock.h"

namespace vc::preview {

namespace {

int32_t rowSize(const TBitmapInfoHeader& header) {
  VC_ASSERT(header.Compression == BI_RGB);
  // Bytes per row rounded up to a multiple of 4: 24 bits at width 5 gives 3·5 = 15, and (15+3)&~3
  // = 16.
  return (header.BitCount / 8 * header.Width + 3) & ~3;
}

// Seconds on the stream time line to 100-ns units relative to the segment base.
int64_t segmentTime(double seconds, double segmentBase) {
  // Rounded to the nearest unit: a picture at 12.5 s after a base of 10 s gives 2.5 s, which is
  // 25,000,000 units of 100 ns.
  return std::llround((seconds - segmentBase) * UnitsPerSecond);
}

}  // namespace

TBCPushPinBitmap::TBCPushPinBitmap(TFFPushSource& source) : TBCPushPin(source) {}

int32_t TBCPushPinBitmap::Stride() const {
  std::lock_guard lock(FPinLock);
  return FStride;
}

int32_t TBCPushPinBitmap::SampleStride() const {
  std::lock_guard lock(FPinLock);
  return FSampleStride;
}

TResult TBCPushPinBitmap::GetMediaType(int position, TMediaType* type) {
  if (!type) return TResult::E_POINTER;
  if (position < 0) return TResult::E_INVALIDARG;
  // Only position 0 exists, and only while the source has video.
  if (position > 0 || !FSource.HasVideo()) return TResult::VFW_S_NO_MORE_ITEMS;
  std::lock_guard state(FSource.StateLock());
  const int32_t width = FSource.GetVideoWidth();
  const int32_t height = FSource.GetVideoHeight();
  TVideoInfoHeader info;
  info.Source = {0, 0, width, height};
  info.Target = {0, 0, width, height};
  info.Header.Size = 40;
  info.Header.Width = width;
  info.Header.Height = height;
  info.Header.Planes = 1;
  info.Header.BitCount = 32;
  info.Header.Compression = BI_RGB;
  info.Header.SizeImage = static_cast<uint32_t>(BitmapSize(info.Header));
  info.Header.ClrImportant = 0;
  FSource.GetPictureAspect(info.PictAspectX, info.PictAspectY);
  *type = TMediaType{};
  type->Major = TMajorType::Video;
  type->Sub = BitmapSubtype(info.Header);
  type->FormatType = TFormatType::VideoInfo;
  type->FormatSize = VideoInfoBlockSize;
  type->FixedSizeSamples = true;
  type->TemporalCompression = false;
  type->SampleSize = info.Header.SizeImage;
  type->Format = info;
  return TResult::S_OK;
}

TResult TBCPushPinBitmap::CheckMediaType(const TMediaType& type) {
  const TVideoInfoHeader* info = type.VideoInfo();
  if (type.Major != TMajorType::Video || !type.FixedSizeSamples || type.Sub != TSubType::RGB32 || !info ||
      !type.HasFormat())
    return TResult::E_INVALIDARG;
  // The width may exceed the picture's, which only gives a larger row, but the height must match
  // in size; a negative, top-down height passes by its absolute value. For a 640×480 picture,
  // 704×-480 is accepted and 640×360 refused.
  if (std::abs(info->Header.Width) < FSource.GetVideoWidth() || std::abs(info->Header.Height) != FSource.GetVideoHeight())
    return TResult::E_INVALIDARG;
  return TResult::S_OK;
}

TResult TBCPushPinBitmap::SetMediaType(const TMediaType& type) {
  std::lock_guard state(FSource.StateLock());
  if (!type.HasFormat() || !type.VideoInfo()) return TResult::E_UNEXPECTED;
  TMediaType adopted = type;
  TVideoInfoHeader& info = *adopted.VideoInfo();
  // An empty source rectangle is taken as the whole picture.
  if (info.Source.Empty()) info.Source = {0, 0, info.Header.Width, std::abs(info.Header.Height)};
  const uint16_t bits = info.Header.BitCount;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    base::AssertionFailed("bit count of 8, 16, 24 or 32", __FILE__, __LINE__);
  }
  const int32_t stride = rowSize(info.Header);
  {
    std::lock_guard lock(FPinLock);
    // Both strides become the new type's row size; FillBuffer replaces FSampleStride when a sample
    // carries a type of its own.
    FStride = stride;
    FSampleStride = stride;
  }
  return TSourceStreamPin::SetMediaType(adopted);
}

TResult TBCPushPinBitmap::DecideBufferSize(TMemAllocator* allocator, TAllocatorProperties* request) {
  std::lock_guard state(FSource.StateLock());
  if (!allocator || !request) return TResult::E_POINTER;
  const TMediaType type = CurrentMediaType();
  const TVideoInfoHeader* info = type.VideoInfo();
  if (!info) return TResult::E_UNEXPECTED;
  // One buffer of the full image size; an allocator that grants less makes the negotiation fail.
  request->Buffers = 1;
  request->BufferSize = static_cast<int32_t>(info->Header.SizeImage);
  TAllocatorProperties actual;
  const TResult r = allocator->SetProperties(*request, actual);
  if (Failed(r)) return r;
  return actual.BufferSize < request->BufferSize ? TResult::E_FAIL : TResult::S_OK;
}

void DrawSubtitleRect(const AVSubtitleRect& rect, uint8_t* picture, int32_t width, int32_t height, int32_t stride) {
  // A rect without a bitmap or palette, or a picture with no area, draws nothing.
  if (!rect.data[0] || !rect.data[1] || width <= 0 || height <= 0) return;
  // The rect is clipped to the picture and then shifted inside it: a rect 200 wide at x 500 on a
  // picture 640 wide stays 200 wide and moves to x 440.
  const int32_t w = std::clamp(rect.w, 0, width);
  const int32_t h = std::clamp(rect.h, 0, height);
  const int32_t x = std::clamp(rect.x, 0, width - w);
  const int32_t y = std::clamp(rect.y, 0, height - h);
  const auto* palette = reinterpret_cast<const uint32_t*>(rect.data[1]);
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* source = rect.data[0] + static_cast<ptrdiff_t>(row) * rect.linesize[0];
    uint8_t* target = picture + static_cast<ptrdiff_t>(y + row) * stride + static_cast<ptrdiff_t>(x) * 4;
    for (int32_t column = 0; column < w; ++column, target += 4) {
      const uint8_t index = source[column];
      // A bitmap byte outside the palette is drawn as transparent rather than read past it.
      if (index >= rect.nb_colors) continue;
      const uint32_t colour = palette[index];
      // Palette entries are read as 32-bit values with alpha in the top byte, then red, green and
      // blue; the target pixel bytes are in blue, green, red order.
      const uint32_t alpha = colour >> 24;
      if (alpha == 0) continue;
      const uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
      // Blends by alpha: with alpha 128, a target byte of 0 and a colour byte of 255 give (0·127 +
      // 255·128)/255 = 128.
      target[0] = static_cast<uint8_t>((target[0] * (255 - alpha) + blue * alpha) / 255);
      target[1] = static_cast<uint8_t>((target[1] * (255 - alpha) + green * alpha) / 255);
      target[2] = static_cast<uint8_t>((target[2] * (255 - alpha) + red * alpha) / 255);
    }
  }
}

// Runs with the pin lock held and walks the subtitle queue from its front. Entries that ended
// before this picture are dropped. The first entry covering the picture is drawn and kept for
// later pictures, and an entry that starts later stops the walk.
void TBCPushPinBitmap::drawSubtitles(TFFSample& picture) {
  const double start = picture.Start;
  while (!FSubtitles.empty()) {
    const TFFSubtitle& subtitle = *FSubtitles.front();
    const double displayStart = subtitle.DisplayStart();
    const double displayEnd = subtitle.DisplayEnd();
    if (displayStart <= start && displayEnd >= start) {
      const AVSubtitle& s = subtitle.Subtitle();
      for (unsigned i = 0; i < s.num_rects; ++i)
        DrawSubtitleRect(*s.rects[i], picture.Data.get(), picture.Width, picture.Height, picture.Width * 4);
      return;
    }
    if (displayEnd >= start) return;  // still to come
    FSubtitles.pop_front();           // over before this picture
  }
}

void TBCPushPinBitmap::copyPicture(const TFFSample& picture, TMediaSample& sample, int32_t stride,
                                   int32_t sampleStride) {
  const int32_t pictureStride = picture.Width * 4;  // rows as the decoder thread holds them
  // When all three strides agree, the picture is one block and is copied whole, cut to the
  // sample's size.
  if (sampleStride == stride && stride == pictureStride) {
    const int32_t bytes = std::min(picture.Size, sample.Size());
    std::memcpy(sample.Pointer(), picture.Data.get(), static_cast<size_t>(bytes));
    sample.SetActualDataLength(bytes);
    return;
  }
  const int32_t step = std::abs(sampleStride);
  if (step == 0) return;
  // Copies as many rows as fit in the sample, each the shorter of the picture row and the sample
  // row. With a 2560-byte picture row and a sample stride of -2816, the rows are written bottom-up
  // and the last 256 bytes of each are left as they were.
  const int32_t rows = std::min(picture.Height, sample.Size() / step);
  const int32_t rowBytes = std::min(pictureStride, step);
  uint8_t* target = sample.Pointer();
  // A negative sample stride means bottom-up rows: the first picture row goes to the last sample
  // row, and target walks backwards.
  if (sampleStride < 0) target += static_cast<ptrdiff_t>(rows - 1) * step;
  for (int32_t row = 0; row < rows; ++row) {
    std::memcpy(target, picture.Data.get() + static_cast<ptrdiff_t>(row) * pictureStride, static_cast<size_t>(rowBytes));
    target += sampleStride;
  }
  // The data length counts whole sample rows, padding included.
  sample.SetActualDataLength(rows * step);
}

TResult TBCPushPinBitmap::FillBuffer(TMediaSample& sample) {
  // Held for the whole fill, including the callback and the copy.
  std::lock_guard seeking(FSource.SeekingLock());
  std::unique_ptr<TFFSample> picture;
  int32_t stride = 0, sampleStride = 0;
  {
    std::lock_guard lock(FPinLock);
    if (const TMediaType* changed = sample.MediaType(); changed && changed->VideoInfo())
      FSampleStride = std::abs(rowSize(changed->VideoInfo()->Header));
    VC_ASSERT(CurrentMediaType().FormatType == TFormatType::VideoInfo);
    // While a restart is pending nothing is taken, and the queue is left as it is.
    if (FSource.RestartPending()) return TResult::NothingYet;
    // An empty queue means the end only once the source has reached the end of its input;
    // otherwise the loop waits and tries again.
    if (FSamples.empty()) return FSource.EndOfInput() ? TResult::S_FALSE : TResult::NothingYet;
    picture = std::move(FSamples.front());
    FSamples.pop_front();
    drawSubtitles(*picture);
    stride = FStride;
    sampleStride = FSampleStride;
    // On a discontinuity the segment base moves to the source's start position, converted from
    // 100-ns units to seconds, so the sample times count from that start.
    if (FDiscontinuity) FSegmentBase = static_cast<double>(FSource.StartPosition()) / UnitsPerSecond;
    sample.SetTime(segmentTime(picture->Start, FSegmentBase), segmentTime(picture->Stop, FSegmentBase));
    // Every picture is marked a sync point.
    sample.SetSyncPoint(true);
    if (FDiscontinuity) {
      sample.SetDiscontinuity(true);
      FDiscontinuity = false;
    }
  }
  // Outside the pin lock, so a handler may ask the source or the pin about its state.
  FSource.FireOnBuffer(picture->Data.get(), picture->Width, picture->Height);
  copyPicture(*picture, sample, stride, sampleStride);
  return TResult::S_OK;
}

}  // namespace vc::preview
