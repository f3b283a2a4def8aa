#include "engine/OutputGeometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vc::engine {

namespace {

// The multiple of m nearest to x (pixels), halves going down, at least m; above limit (when
// set) the multiple below it, so a box is never exceeded.
int roundToMultiple(double x, int m, int limit) {
  int rounded = static_cast<int>(std::max(1.0, std::ceil(x / m - 0.5))) * m;
  if (limit >= m && rounded > limit) rounded = limit / m * m;
  return rounded;
}

// Within this fraction of square, pixels stay square: rounding a side to the encoder's multiple
// changes the shape by less than that, invisibly, while a sample aspect such as 255:254 has
// players rescale every picture by a pixel.
constexpr double kSquareTolerance = 0.01;

// The sample aspect that shows a width x height frame at the display shape aspect (width /
// height). Codecs such as MPEG-4 part 2 store at most 8 bits of each term; the error that leaves
// is far below a pixel. A source that gave no sample aspect and still has square pixels is left
// without one, as it came.
AVRational sampleAspectFor(double aspect, int width, int height, bool sourceSaid) {
  const double exact = aspect * height / width;
  AVRational sar = av_d2q(exact, 255);
  if (std::abs(exact - 1) < kSquareTolerance) sar = {1, 1};
  if (!sourceSaid && sar.num == sar.den) return {0, 1};
  return sar;
}

// The largest width x height of shape aspect within boxWidth x boxHeight (pixels, square).
std::pair<double, double> fitShape(double aspect, double boxWidth, double boxHeight) {
  if (boxWidth / boxHeight > aspect) return {boxHeight * aspect, boxHeight};
  return {boxWidth, boxWidth / aspect};
}

}  // namespace

// The rules, in order:
// - Without a size of its own the profile keeps the upright source's size and shape, so a
//   portrait recording gives a portrait file.
// - A profile's landscape size takes a portrait picture with its sides swapped, and the picture
//   is fitted into it keeping its shape with square pixels: a phone clip for a 480x320 device
//   becomes 270x480, the way the device shows its own recordings. Any other picture fills the
//   profile's size, its shape kept by the sample aspect as before.
// - Disc and DV targets and H.263 (FixedFrame) keep the size their standard mandates: a portrait
//   picture is fitted into a 4:3 frame and pillarboxed; any other fills the frame as before. The
//   box does not apply to them.
// - The box, turned to the picture's orientation, shrinks a larger picture to fit keeping its
//   shape and never enlarges a smaller one.
// - Sides are rounded to the encoder's multiples, and the sample aspect takes up the difference.
TOutputGeometry ComputeOutputGeometry(const TGeometryRequest& request) {
  const bool sized = request.FrameWidth > 0 || request.FrameHeight > 0;
  TOutputGeometry geometry;
  if (request.SourceWidth <= 0 || request.SourceHeight <= 0) {
    // Nothing to keep the shape of: the profile's size as it is, for the encoder to judge.
    geometry.FrameWidth = geometry.PictureWidth = request.FrameWidth;
    geometry.FrameHeight = geometry.PictureHeight = request.FrameHeight;
    return geometry;
  }
  const bool sourceSaid = request.SourceAspect > 0;
  double aspect = sourceSaid ? request.SourceAspect : static_cast<double>(request.SourceWidth) / request.SourceHeight;
  int uprightWidth = request.SourceWidth;
  int uprightHeight = request.SourceHeight;
  if (request.QuarterTurn) {
    std::swap(uprightWidth, uprightHeight);
    aspect = 1 / aspect;
  }
  const bool portrait = aspect < 1;
  const int frameWidth = request.FrameWidth > 0 ? request.FrameWidth : uprightWidth;
  const int frameHeight = request.FrameHeight > 0 ? request.FrameHeight : uprightHeight;

  if (sized && request.FixedFrame) {
    geometry.FrameWidth = geometry.PictureWidth = frameWidth;
    geometry.FrameHeight = geometry.PictureHeight = frameHeight;
    if (!portrait) {
      geometry.SampleAspect = sampleAspectFor(aspect, frameWidth, frameHeight, sourceSaid);
      return geometry;
    }
    // A 4:3 frame: its sample aspect is (4/3) * height / width; the picture takes the full height.
    av_reduce(&geometry.SampleAspect.num, &geometry.SampleAspect.den, int64_t{4} * frameHeight,
              int64_t{3} * frameWidth, 255);
    const double pictureWidth = frameHeight * aspect / av_q2d(geometry.SampleAspect);
    geometry.PictureWidth = roundToMultiple(pictureWidth, request.WidthMultiple, frameWidth);
    return geometry;
  }

  double width = frameWidth;
  double height = frameHeight;
  if (sized && portrait && frameWidth > frameHeight) std::tie(width, height) = fitShape(aspect, frameHeight, frameWidth);
  int limitWidth = 0;
  int limitHeight = 0;
  if (request.MaxWidth > 0 && request.MaxHeight > 0) {
    limitWidth = request.MaxWidth;
    limitHeight = request.MaxHeight;
    if ((portrait && limitWidth > limitHeight) || (aspect > 1 && limitWidth < limitHeight))
      std::swap(limitWidth, limitHeight);
    const double scale = std::min({1.0, limitWidth / width, limitHeight / height});
    width *= scale;
    height *= scale;
  }
  geometry.FrameWidth = geometry.PictureWidth = roundToMultiple(width, request.WidthMultiple, limitWidth);
  geometry.FrameHeight = geometry.PictureHeight = roundToMultiple(height, request.HeightMultiple, limitHeight);
  geometry.SampleAspect = sampleAspectFor(aspect, geometry.FrameWidth, geometry.FrameHeight, sourceSaid);
  return geometry;
}

TSizeMultiples EncoderSizeMultiples(const AVCodec* codec, AVPixelFormat format) {
  TSizeMultiples multiples;
  if (const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format)) {
    multiples.Width = 1 << descriptor->log2_chroma_w;
    multiples.Height = 1 << descriptor->log2_chroma_h;
  }
  // libavcodec's RealVideo encoders refuse other sizes outright.
  int block = 1;
  if (codec && codec->id == AV_CODEC_ID_RV10) block = 16;
  if (codec && codec->id == AV_CODEC_ID_RV20) block = 4;
  multiples.Width = std::max(multiples.Width, block);
  multiples.Height = std::max(multiples.Height, block);
  return multiples;
}

}  // namespace vc::engine
