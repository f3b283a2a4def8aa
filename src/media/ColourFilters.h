#pragma once
// What colour the pictures leaving a graph are, and the filters that make them so:
// - an HDR source (PQ or HLG transfer) going to 8 bits per sample is tone-mapped to BT.709 SDR
//   (zscale and tonemap at the head of the graph);
// - an SDR source whose YUV matrix (BT.601 for SD, BT.709 for HD; untagged sources by height)
//   differs from the target's size class, or whose range differs from the target's, is
//   converted by the scaler with both ends named, not left to its defaults (which keep the
//   matrix between YUV formats and read untagged pictures as BT.601);
// - an RGB target is read from an HD or full-range source with that matrix and range named;
// - otherwise nothing is added and the source's tags are the output's.
// The output tags say what the pictures then are; the encoder is tagged with them.
#include <string>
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
  std::vector<THeadFilter> Head;  // to append to the graph's head filters, in order (tone-mapping)
  // A matrix or range conversion: options for the graph's scaler (vf_scale's in_/out_color_matrix,
  // in_/out_range), where the conversion costs almost nothing; a graph without a scaler appends
  // ScalerHead to its head instead. Both empty when nothing is converted.
  std::string ScalerOptions;
  std::vector<THeadFilter> ScalerHead;
  TColourTags Output;             // what the pictures are after the graph
  bool ToneMapped = false;
};

TColourTags ColourTagsOf(const AVCodecParameters& parameters);
bool IsHdrTransfer(AVColorTransferCharacteristic transfer);
// Bits per sample of a format's first component; 0 for none or an unknown format.
int PixelFormatDepth(AVPixelFormat format);
TColourPlan PlanColour(const TColourPicture& source, const TColourPicture& target);
// Puts plan into layout after its head filters: the tone-mapping, and the conversion in the
// layout's scaler when it has one (ScaleWidth set), else as filters of its own.
void AddColourFilters(TFilterGraphLayout& layout, const TColourPlan& plan);
// Tags the encoder with tags; it writes them into its stream headers and the muxer's boxes.
void TagEncoder(AVCodecContext& encoder, const TColourTags& tags);

}  // namespace vc::media
