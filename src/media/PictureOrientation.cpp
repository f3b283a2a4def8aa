#include "media/PictureOrientation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/display.h>
}

// libavcodec 60.30.100 (FFmpeg 6.1) moved a stream's side data into its codec parameters, where
// copying the parameters copies it too.
#define VC_CODECPAR_HAS_SIDE_DATA (LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(60, 30, 100))

namespace vc::media {

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// 0, 90, 180 or 270: the quarter turn nearest to degrees (clockwise).
int nearestQuarterTurn(double degrees) {
  const long quarters = std::lround(degrees / 90.0);
  return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

const int32_t* displayMatrix(const AVStream& stream) {
#if VC_CODECPAR_HAS_SIDE_DATA
  const AVPacketSideData* data = av_packet_side_data_get(stream.codecpar->coded_side_data,
                                                         stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
  if (!data || data->size < 9 * sizeof(int32_t)) return nullptr;
  return reinterpret_cast<const int32_t*>(data->data);
#else
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!data || size < 9 * sizeof(int32_t)) return nullptr;
  return reinterpret_cast<const int32_t*>(data);
#endif
}

}  // namespace

// The matrix maps a picture point (p, q) to the display as (p*a + q*c, p*b + q*d), y downwards,
// so (a, b) is where the picture's x axis points on the screen. Turning clockwise by T sends the
// x axis to (cos T, sin T); a mirrored matrix (negative determinant) flips that afterwards to
// (-cos T, sin T).
TOrientation MatrixOrientation(const int32_t matrix[9]) {
  const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
  const double determinant = a * d - b * c;
  if (determinant == 0 || !std::isfinite(determinant)) return {};
  TOrientation orientation;
  orientation.Mirrored = determinant < 0;
  const double turn = std::atan2(b, orientation.Mirrored ? -a : a) * kDegreesPerRadian;
  orientation.Turn = nearestQuarterTurn(turn);
  return orientation;
}

TOrientation StreamOrientation(const AVStream& stream) {
  if (const int32_t* matrix = displayMatrix(stream)) return MatrixOrientation(matrix);
  if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0)) {
    char* end = nullptr;
    const double degrees = std::strtod(tag->value, &end);
    if (end != tag->value && std::isfinite(degrees)) return {nearestQuarterTurn(degrees), false};
  }
  return {};
}

std::vector<THeadFilter> OrientationFilters(const TOrientation& orientation) {
  // A turn followed by a left-right flip is a single transpose (90, 270) or a top-bottom flip (180).
  const bool m = orientation.Mirrored;
  switch (orientation.Turn) {
    case 90: return {{"transpose", m ? "dir=cclock_flip" : "dir=clock", "upright", {}}};
    case 180:
      if (m) return {{"vflip", "", "upright", {}}};
      return {{"hflip", "", "upright", {}}, {"vflip", "", "upright-2", {}}};
    case 270: return {{"transpose", m ? "dir=clock_flip" : "dir=cclock", "upright", {}}};
    default:
      if (m) return {{"hflip", "", "upright", {}}};
      return {};
  }
}

bool CopyDisplayMatrix([[maybe_unused]] const AVStream& from, [[maybe_unused]] AVStream& to) {
#if !VC_CODECPAR_HAS_SIDE_DATA
  const int32_t* matrix = displayMatrix(from);
  if (!matrix) return true;
  uint8_t* copy = av_stream_new_side_data(&to, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
  if (!copy) return false;
  std::memcpy(copy, matrix, 9 * sizeof(int32_t));
#endif
  return true;
}

}  // namespace vc::media
