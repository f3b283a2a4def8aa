#include "engine/PixelFormatChoice.h"

#include <initializer_list>

#include "media/ColourFilters.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vc::engine {

namespace {

bool offers(const AVCodec& codec, AVPixelFormat format) {
  if (!codec.pix_fmts) return false;
  for (const AVPixelFormat* p = codec.pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
    if (*p == format) return true;
  return false;
}

bool lossy(const AVCodec& codec) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.id);
  return descriptor && (descriptor->props & AV_CODEC_PROP_LOSSY);
}

// The source's format where the encoder has it, else the encoder's first; the MJPEG encoder's
// quirks first. This was the only rule before device targets were considered, and still is for
// lossless encoders and for a format the options name.
AVPixelFormat takeOrFirst(const AVCodec& codec, AVPixelFormat requested, int compliance) {
  if (!codec.pix_fmts) return requested;
  // Today's MJPEG encoder lists the limited-range formats too, but refuses them at normal
  // compliance; a picture then goes to the full-range format of the same layout.
  if (codec.id == AV_CODEC_ID_MJPEG && compliance > FF_COMPLIANCE_UNOFFICIAL) {
    if (requested == AV_PIX_FMT_YUV420P) return AV_PIX_FMT_YUVJ420P;
    if (requested == AV_PIX_FMT_YUV422P) return AV_PIX_FMT_YUVJ422P;
    if (requested == AV_PIX_FMT_YUV444P) return AV_PIX_FMT_YUVJ444P;
  }
  if (offers(codec, requested)) return requested;
  if (codec.id == AV_CODEC_ID_MJPEG && compliance < 0 &&
      (requested == AV_PIX_FMT_YUV420P || requested == AV_PIX_FMT_YUV422P))
    return requested;
  return codec.pix_fmts[0];
}

// The encoder's 8-bit 4:2:0 format, full range first when it is asked for; NONE when it has none.
AVPixelFormat eightBit420(const AVCodec& codec, bool fullRange) {
  const AVPixelFormat limitedFirst[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_NV12};
  const AVPixelFormat fullFirst[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12};
  for (AVPixelFormat format : fullRange ? fullFirst : limitedFirst)
    if (offers(codec, format)) return format;
  return AV_PIX_FMT_NONE;
}

AVPixelFormat tenBit420(const AVCodec& codec) {
  for (AVPixelFormat format : {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_P010LE})
    if (offers(codec, format)) return format;
  return AV_PIX_FMT_NONE;
}

}  // namespace

AVPixelFormat ChooseEncoderPixelFormat(const AVCodec& codec, const TPixelFormatRequest& request) {
  if (request.Named || !lossy(codec)) return takeOrFirst(codec, request.Source, request.Compliance);
  if (request.KeepHighBitDepth && media::PixelFormatDepth(request.Source) > 8)
    if (const AVPixelFormat deep = tenBit420(codec); deep != AV_PIX_FMT_NONE) return deep;
  const AVPixelFormat eight = eightBit420(codec, request.FullRange);
  if (eight == AV_PIX_FMT_NONE) return takeOrFirst(codec, request.Source, request.Compliance);
  // The MJPEG rule turns a limited-range choice into the full-range format it takes.
  return takeOrFirst(codec, eight, request.Compliance);
}

}  // namespace vc::engine
