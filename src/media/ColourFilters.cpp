#include "media/ColourFilters.h"

#include <string>

#include "base/Format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavutil/pixdesc.h>
}

namespace vc::media {

namespace {

enum class TMatrixClass { Sd, Hd, Other };  // BT.601, BT.709, anything else (BT.2020, RGB…)

constexpr int kHdLines = 720;  // pixels: from this height up, untagged YUV is BT.709

const AVPixFmtDescriptor* descriptorOf(AVPixelFormat format) { return av_pix_fmt_desc_get(format); }

bool isYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = descriptorOf(format);
  return d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) && d->nb_components >= 3;
}

bool isRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = descriptorOf(format);
  return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

bool isFullRangeFormat(AVPixelFormat format) {
  return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
         format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

AVColorRange rangeOf(const TColourPicture& picture) {
  if (isFullRangeFormat(picture.Format)) return AVCOL_RANGE_JPEG;
  return picture.Tags.Range == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

TMatrixClass classOf(AVColorSpace matrix, int height) {
  switch (matrix) {
    case AVCOL_SPC_BT709: return TMatrixClass::Hd;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return TMatrixClass::Sd;
    case AVCOL_SPC_UNSPECIFIED: return height >= kHdLines ? TMatrixClass::Hd : TMatrixClass::Sd;
    default: return TMatrixClass::Other;
  }
}

// The tag of a BT.601 picture: the 625-line systems' name for PAL heights, NTSC's otherwise.
AVColorSpace sdMatrixFor(int height) {
  return height == 576 || height == 288 ? AVCOL_SPC_BT470BG : AVCOL_SPC_SMPTE170M;
}

// The scaler's names for a matrix class and a range (vf_scale's in_/out_color_matrix, in_/out_range).
const char* scaleMatrixName(TMatrixClass c) { return c == TMatrixClass::Hd ? "bt709" : "bt601"; }
const char* scaleRangeName(AVColorRange range) { return range == AVCOL_RANGE_JPEG ? "full" : "limited"; }

// A name zscale takes for each of the source's HDR tags, the BT.2020 defaults where one is missing.
std::string zscaleInput(const TColourTags& tags) {
  const char* transfer = av_color_transfer_name(tags.Transfer);
  const char* primaries = tags.Primaries == AVCOL_PRI_UNSPECIFIED ? "bt2020" : av_color_primaries_name(tags.Primaries);
  const char* matrix = tags.Matrix == AVCOL_SPC_UNSPECIFIED ? "bt2020nc" : av_color_space_name(tags.Matrix);
  const char* range = tags.Range == AVCOL_RANGE_JPEG ? "pc" : "tv";
  return base::Format("tin=%s:pin=%s:min=%s:rin=%s", transfer, primaries, matrix, range);
}

// Linear light at 100 cd/m² nominal peak, BT.709 primaries, Hable's curve without desaturation,
// BT.709 transfer and matrix: the tone-mapping the ffmpeg program's documentation shows for
// zscale and tonemap.
TColourPlan toneMap(const TColourPicture& source, const TColourPicture& target) {
  TColourPlan plan;
  plan.ToneMapped = true;
  // An RGB target (the preview, pictures) takes the same 4:2:0 pictures, read back by their tags,
  // so it shows what a conversion gives; zscale's own RGB output is up to 8 levels brighter.
  const bool eightBitYuv = isYuv(target.Format) && PixelFormatDepth(target.Format) <= 8;
  const AVColorRange range = eightBitYuv ? rangeOf(target) : AVCOL_RANGE_MPEG;
  const std::string format = eightBitYuv ? av_get_pix_fmt_name(target.Format) : "yuv420p";
  plan.Head = {
      {"zscale", zscaleInput(source.Tags) + ":t=linear:npl=100", "hdr linear", {}},
      {"format", "pix_fmts=gbrpf32le", "hdr float", {}},
      {"zscale", "p=bt709", "hdr primaries", {}},
      {"tonemap", "tonemap=hable:desat=0", "tonemap", {}},
      {"zscale", base::Format("t=bt709:m=bt709:r=%s", range == AVCOL_RANGE_JPEG ? "pc" : "tv"), "sdr", {}},
      {"format", "pix_fmts=" + format, "sdr format", {}},
  };
  if (isYuv(target.Format)) plan.Output = {AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709, range};
  return plan;
}

// The conversion as options of the graph's scaler, and as a scaler of its own (and the target's
// format, so that no other conversion follows it) for a graph without one.
void convertWithScaler(TColourPlan& plan, const std::string& options, AVPixelFormat target) {
  plan.ScalerOptions = options;
  plan.ScalerHead = {{"scale", options, "colour matrix", {}},
                     {"format", std::string("pix_fmts=") + av_get_pix_fmt_name(target), "colour format", {}}};
}

// An RGB target: the scaler reads untagged pictures with BT.601 limited range unless told, so it
// is told when the source is HD or full range.
TColourPlan toRgb(const TColourPicture& source, const TColourPicture& target) {
  TColourPlan plan;
  if (!isYuv(source.Format) || !isRgb(target.Format)) return plan;
  const TMatrixClass have = classOf(source.Tags.Matrix, source.Height);
  const AVColorRange range = rangeOf(source);
  if (have == TMatrixClass::Other || (have == TMatrixClass::Sd && range == AVCOL_RANGE_MPEG)) return plan;
  convertWithScaler(plan, base::Format("in_color_matrix=%s:in_range=%s", scaleMatrixName(have), scaleRangeName(range)),
                    target.Format);
  return plan;
}

// A library built without zimg has no zscale: HDR then goes out as it is, with its own tags.
bool canToneMap() { return avfilter_get_by_name("zscale") && avfilter_get_by_name("tonemap"); }

}  // namespace

TColourTags ColourTagsOf(const AVCodecParameters& parameters) {
  return {parameters.color_primaries, parameters.color_trc, parameters.color_space, parameters.color_range};
}

bool IsHdrTransfer(AVColorTransferCharacteristic transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

TColourPlan PlanColour(const TColourPicture& source, const TColourPicture& target) {
  if (IsHdrTransfer(source.Tags.Transfer) && PixelFormatDepth(target.Format) <= 8 && canToneMap()) return toneMap(source, target);
  TColourPlan plan;
  if (!isYuv(target.Format)) return toRgb(source, target);  // RGB and grey targets carry no tags
  plan.Output = source.Tags;
  plan.Output.Range = rangeOf(target);
  // Grey, palette or unknown sources: the scaler's plain conversion, tagged with the range only.
  if (!isYuv(source.Format) && !isRgb(source.Format)) return plan;
  const TMatrixClass want = classOf(AVCOL_SPC_UNSPECIFIED, target.Height);
  const TMatrixClass have = isRgb(source.Format) ? want : classOf(source.Tags.Matrix, source.Height);
  if (have == TMatrixClass::Other) {
    plan.Output.Matrix = source.Tags.Matrix;  // converted as it is; its tags still hold
    return plan;
  }
  const bool sameMatrix = !isRgb(source.Format) && have == want;
  if (!sameMatrix || source.Tags.Matrix == AVCOL_SPC_UNSPECIFIED)
    plan.Output.Matrix = want == TMatrixClass::Hd ? AVCOL_SPC_BT709 : sdMatrixFor(target.Height);
  const AVColorRange sourceRange = isYuv(source.Format) ? rangeOf(source) : AVCOL_RANGE_JPEG;
  const bool rgbSource = isRgb(source.Format);
  if (sameMatrix && sourceRange == plan.Output.Range) return plan;
  // Both ends named: left to itself, the scaler keeps the matrix between YUV formats and reads
  // untagged pictures as BT.601.
  std::string args = base::Format("out_color_matrix=%s:out_range=%s", scaleMatrixName(want), scaleRangeName(plan.Output.Range));
  if (!rgbSource)
    args += base::Format(":in_color_matrix=%s:in_range=%s", scaleMatrixName(have), scaleRangeName(sourceRange));
  convertWithScaler(plan, args, target.Format);
  return plan;
}

void AddColourFilters(TFilterGraphLayout& layout, const TColourPlan& plan) {
  layout.Head.insert(layout.Head.end(), plan.Head.begin(), plan.Head.end());
  if (layout.ScaleWidth && layout.ScaleHeight)
    layout.ScalerColour = plan.ScalerOptions;
  else
    layout.Head.insert(layout.Head.end(), plan.ScalerHead.begin(), plan.ScalerHead.end());
}

int PixelFormatDepth(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = descriptorOf(format);
  return d && d->nb_components > 0 ? d->comp[0].depth : 0;
}

void TagEncoder(AVCodecContext& encoder, const TColourTags& tags) {
  encoder.color_primaries = tags.Primaries;
  encoder.color_trc = tags.Transfer;
  encoder.colorspace = tags.Matrix;
  encoder.color_range = tags.Range;
}

}  // namespace vc::media
