/*
 * Maps profile enumeration ordinals to media-library names and numbers through fixed tables
 * indexed by ordinal. Encoder ordinals below kFirstNewEncoder index the first system's tables, and
 * those from it on index the new tables at ordinal minus kFirstNewEncoder. An ordinal in the gap
 * between them, or out of any table's range, yields nullptr or none rather than reading past a
 * table.
 */
#include "profiles/ProfileCodecs.h"

#include <array>
#include <cmath>

namespace vc::profiles {

namespace {

template <size_t N>
const char* lookup(const std::array<const char*, N>& table, int ordinal) {
  // This is a bounds-checked read: an ordinal outside 0 to N-1 gives nullptr.
  return ordinal >= 0 && ordinal < static_cast<int>(N) ? table[static_cast<size_t>(ordinal)] : nullptr;
}

// The names stored profiles rely on; encoders this library lacks are substituted where the
// engine opens them.
constexpr std::array<const char*, 8> kAudioCodecs = {"libfaac",    "wmav2",     "ac3",      "mp2",
                                                     "libmp3lame", "pcm_s16le", "real_144", "libopencore_amrnb"};
constexpr std::array<const char*, 9> kVideoCodecs = {"h263",    "libx264", "mpeg4",   "wmv2", "mpeg2video",
                                                     "msmpeg4", "rv20",    "libxvid", "flv"};
// Runs parallel to kVideoCodecs by index; it is true for h263, wmv2, rv20 and flv.
constexpr std::array<bool, 9> kSingleThreaded = {true, false, false, true, false, false, true, false, true};
// From kFirstNewEncoder on.
constexpr std::array<const char*, 2> kNewAudioCodecs = {"libopus", "flac"};
constexpr std::array<const char*, 3> kNewVideoCodecs = {"libx265", "libsvtav1", "libvpx-vp9"};
constexpr std::array<const char*, 17> kMuxers = {nullptr, "rm",   "mp4",  "asf", "avi", "3gp", "3g2",  "flv", "mov",
                                                 "psp",   "ipod", "svcd", "vcd", "vob", "dvd", "webm", "ac3"};
constexpr std::array<TFrameRateValue, 8> kFrameRates = {
    {{0, 0}, {15000, 1001}, {20, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}}};
constexpr std::array<TFrameRateValue, 3> kTargetFrameRates = {{{25, 1}, {30000, 1001}, {24000, 1001}}};

}  // namespace

const char* AudioCodecName(TCustomAudioEncoder value) {
  const int i = Ord(value);
  // For example, OPUS at ordinal 16 gives kNewAudioCodecs[0], "libopus", while ordinal 9 is past
  // kAudioCodecs and gives nullptr.
  return i < kFirstNewEncoder ? lookup(kAudioCodecs, i) : lookup(kNewAudioCodecs, i - kFirstNewEncoder);
}

const char* VideoCodecName(TCustomVideoEncoder value) {
  const int i = Ord(value);
  return i < kFirstNewEncoder ? lookup(kVideoCodecs, i) : lookup(kNewVideoCodecs, i - kFirstNewEncoder);
}

bool VideoCodecSingleThreaded(TCustomVideoEncoder value) {
  const int i = Ord(value);
  // Ordinals past the table, including every new encoder, give false.
  return i < static_cast<int>(kSingleThreaded.size()) && kSingleThreaded[static_cast<size_t>(i)];
}

const char* FormatMuxerName(TCustomAVFormat value) { return lookup(kMuxers, Ord(value)); }

std::vector<std::pair<std::string, std::string>> ConstantQualityOptions(TCustomVideoEncoder value, int32_t quality) {
  const std::string crf = std::to_string(quality);
  switch (value) {
    case TCustomVideoEncoder::H264:
    case TCustomVideoEncoder::HEVC:
    case TCustomVideoEncoder::AV1:
      return {{"crf", crf}};
    case TCustomVideoEncoder::VP9:
      // libvpx takes a CRF beside a bit rate as a cap on the rate; a zero rate keeps the quality
      // constant whatever an option line elsewhere sets.
      return {{"crf", crf}, {"b:v", "0"}};
    default:
      return {};
  }
}

std::optional<TQualityRange> ConstantQualityRange(TCustomVideoEncoder value) {
  switch (value) {
    // Each row is lowest, highest and default, so H.264 runs from 0 to 51 with 23 by default.
    case TCustomVideoEncoder::H264: return TQualityRange{0, 51, 23};
    case TCustomVideoEncoder::HEVC: return TQualityRange{0, 51, 28};
    case TCustomVideoEncoder::AV1: return TQualityRange{1, 63, 35};
    case TCustomVideoEncoder::VP9: return TQualityRange{0, 63, 32};
    default: return std::nullopt;
  }
}

std::optional<TFrameRateValue> FrameRateValue(TCustomFrameRate value) {
  const int i = Ord(value);
  // Index 0 is rOriginal's placeholder {0, 0}, so it is refused together with the out-of-range
  // ordinals.
  if (i <= 0 || i >= static_cast<int>(kFrameRates.size())) return std::nullopt;
  return kFrameRates[static_cast<size_t>(i)];
}

std::optional<TFrameRateValue> TargetFrameRate(TAVTarget value) {
  const int i = Ord(value);
  // Ordinals of a one-byte enumeration are never negative, so only the upper bound is checked.
  if (i >= static_cast<int>(kTargetFrameRates.size())) return std::nullopt;
  return kTargetFrameRates[static_cast<size_t>(i)];
}

bool KbitToBit(double kbit, int32_t& bits) {
  // Halves go to the even neighbour: an exact 1000.5 stays 1000 and 1001.5 becomes 1002. Infinity
  // and NaN are refused here.
  const double exact = kbit * 1000;
  if (!std::isfinite(exact)) return false;
  double whole = std::floor(exact);
  const double fraction = exact - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
  // The range is checked on the double before the cast, because converting an out-of-range double
  // to int32_t is undefined; on refusal bits is left unchanged.
  if (whole < INT32_MIN || whole > INT32_MAX) return false;
  bits = static_cast<int32_t>(whole);
  return true;
}

}  // namespace vc::profiles
