#pragma once
// Which pixel format a video encoder is opened with. Phones, tablets and most players decode
// only 8-bit 4:2:0 from lossy codecs: a 10-bit or 4:2:2 source taken over as it is (H.264 High 10,
// High 4:2:2) gives a file they refuse. So a lossy encoder gets its 8-bit 4:2:0 format unless the
// options name a format or ask to keep a high bit depth; lossless encoders (pictures, archival
// codecs) keep the source's format where they have it, as they always did.
extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vc::engine {

struct TPixelFormatRequest {
  AVPixelFormat Source = AV_PIX_FMT_NONE;  // the source's pictures, or the format the options name
  bool Named = false;                      // the options name Source: kept where the encoder has it
  bool KeepHighBitDepth = false;           // a source of more than 8 bits keeps 10 where the encoder has them
  bool FullRange = false;                  // the options ask for full-range output (color_range=pc)
  int Compliance = FF_COMPLIANCE_NORMAL;   // the encoder's strict_std_compliance
};

// The format codec is opened with; AV_PIX_FMT_NONE only when the encoder lists none and the
// request has none.
AVPixelFormat ChooseEncoderPixelFormat(const AVCodec& codec, const TPixelFormatRequest& request);

}  // namespace vc::engine
