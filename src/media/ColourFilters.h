#pragma once
// What colour the pictures leaving a graph are, and the head filters that make them so:
// - an HDR source (PQ or HLG transfer) going to 8 bits per sample is tone-mapped to BT.709 SDR;
// - an SDR source whose YUV matrix (BT.601 for SD, BT.709 for HD; untagged sources by height)
//   differs from the target's size class, or whose range differs from the target's, is
//   converted by the scaler with both named, not left to the scaler's defaults (always BT.601);
// - an RGB target is read from an HD or full-range source with that matrix and range named;
// - otherwise nothing is added and the source's tags are the output's.
// The output tags say what the pictures then are; the encoder is tagged with them.
#include <vector>

#include "media/FilterGraphBuilder.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodecParameters;
struct AVCodecContext;

namespace vc::media {

struct TColourTags {
  AVColorPrimaries Primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic Transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace Matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange Range = AVCOL_RANGE_UNSPECIFIED;
};

struct TColourPicture {
  int Height = 0;  // pixels: untagged YUV is BT.709 from 720 lines up, BT.601 below
  AVPixelFormat Format = AV_PIX_FMT_NONE;
  // A source's tags; of a target only Range counts, the range the options ask for (the format's
  // own for the yuvj formats; unspecified is limited).
  TColourTags Tags;
};

struct TColourPlan {
  std::vector<THeadFilter> Head;  // to append to the graph's head filters, in order
  TColourTags Output;             // what the pictures are after the graph
  bool ToneMapped = false;
};

TColourTags ColourTagsOf(const AVCodecParameters& parameters);
bool IsHdrTransfer(AVColorTransferCharacteristic transfer);
TColourPlan PlanColour(const TColourPicture& source, const TColourPicture& target);
// Tags the encoder with tags; it writes them into its stream headers and the muxer's boxes.
void TagEncoder(AVCodecContext& encoder, const TColourTags& tags);

}  // namespace vc::media
