/*
 * Holds a custom video profile on top of the custom audio profile: its property table, its saving
 * and loading in the profile section under keys numbered by the profile's index, and its
 * translation into conversion options. Apply sets the audio part first, then the video codec, the
 * H.264 defaults where they apply, the frame size, either a bit rate or constant-quality codec
 * options, the aspect ratio, the pass and the frame rate. Bit rates and qualities outside their
 * ranges throw EVelocastError naming the profile.
 */
#include "profiles/AVCustomVideoProfile.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "base/IniFile.h"
#include "engine/AVConvertOptions.h"
#include "profiles/AVX264Profile.h"
#include "profiles/ProfileCodecs.h"

namespace vc::profiles {

const base::TPropTable& TAVCustomVideoProfile::Properties() const {
  // Built once on first use: the audio properties followed by the video fields.
  static const base::TPropTable table = [] {
    using C = TAVCustomVideoProfile;
    base::TPropTable t = AudioProperties();
    auto own = base::TPropTableBuilder<C>()
                   .Field("FrameWidth", &C::FrameWidth)
                   .Field("FrameHeight", &C::FrameHeight)
                   .Enum("VideoEncoder", &C::VideoEncoder, VideoEncoderValueNames)
                   .Enum("FrameRate", &C::FrameRate, FrameRateValueNames)
                   .Field("VideoBitrate", &C::VideoBitrate)
                   .Field("Pass", &C::Pass)
                   .Enum("FrameAspectRatio", &C::FrameAspectRatio, AspectRatioValueNames)
                   .Build();
    t.insert(t.end(), own.begin(), own.end());
    return t;
  }();
  return table;
}

void TAVCustomVideoProfile::SaveToIni(base::TIniFile& ini, int index) const {
  // The audio keys are written first under the same index, then the video keys; IsVideo is written
  // as 1 for every video profile.
  TAVCustomAudioProfile::SaveToIni(ini, index);
  const std::string n = std::to_string(index);
  ini.WriteString(kProfileSection, "IsVideo" + n, "1");
  ini.WriteInteger(kProfileSection, "FrameWidth" + n, FrameWidth);
  ini.WriteInteger(kProfileSection, "FrameHeight" + n, FrameHeight);
  ini.WriteInteger(kProfileSection, "VideoEncoder" + n, Ord(VideoEncoder));
  ini.WriteInteger(kProfileSection, "FrameRate" + n, Ord(FrameRate));
  ini.WriteInteger(kProfileSection, "VideoBitrate" + n, VideoBitrate);
  // A bit-rate profile is written as the first system wrote it. Its keys go, though: left from an
  // earlier save of a constant-quality profile at this number, they would turn it into one again.
  if (QualityMode == TVideoQualityMode::vqBitrate) {
    ini.DeleteKey(kProfileSection, "QualityMode" + n);
    ini.DeleteKey(kProfileSection, "VideoQuality" + n);
  } else {
    ini.WriteInteger(kProfileSection, "QualityMode" + n, Ord(QualityMode));
    ini.WriteInteger(kProfileSection, "VideoQuality" + n, VideoQuality);
  }
}

void TAVCustomVideoProfile::LoadFromIni(const base::TIniFile& ini, int index) {
  // Each read falls back to the field's current value, so a missing key leaves it as it was; a
  // bit-rate save has no quality keys, so QualityMode and VideoQuality keep what the object held
  // before.
  TAVCustomAudioProfile::LoadFromIni(ini, index);
  const std::string n = std::to_string(index);
  FrameWidth = ini.ReadInteger(kProfileSection, "FrameWidth" + n, FrameWidth);
  FrameHeight = ini.ReadInteger(kProfileSection, "FrameHeight" + n, FrameHeight);
  VideoEncoder = static_cast<TCustomVideoEncoder>(ini.ReadInteger(kProfileSection, "VideoEncoder" + n, Ord(VideoEncoder)));
  FrameRate = static_cast<TCustomFrameRate>(ini.ReadInteger(kProfileSection, "FrameRate" + n, Ord(FrameRate)));
  VideoBitrate = ini.ReadInteger(kProfileSection, "VideoBitrate" + n, VideoBitrate);
  QualityMode = static_cast<TVideoQualityMode>(ini.ReadInteger(kProfileSection, "QualityMode" + n, Ord(QualityMode)));
  VideoQuality = ini.ReadInteger(kProfileSection, "VideoQuality" + n, VideoQuality);
}

void TAVCustomVideoProfile::applyH264Defaults(engine::TAVConvertOptions& options) {
  // The basic x264 preset fills the H.264 options; the two codec options set after it go on top.
  TAVX264Profile preset;
  preset.preset = TPreset::basic;
  preset.Apply(options);
  options.SetCodecOption("mbd", "rd");
  options.SetCodecOption("level", "41");
}

void TAVCustomVideoProfile::applyBitrate(engine::TVideoOptions& video) const {
  // The profile holds kbit/s: 8,000 gives 8,000,000 bit/s. The product is taken in 64 bits, so
  // values past about 2,147,483 kbit/s, or the matching negative ones, throw instead of wrapping.
  const int64_t bits = int64_t{VideoBitrate} * 1000;
  if (bits < INT32_MIN || bits > INT32_MAX)
    throw base::EVelocastError(
        base::Format("The profile \"%s\" has an invalid video bit rate (%d)", Description.c_str(), VideoBitrate));
  video.Bitrate = static_cast<int32_t>(bits);
}

void TAVCustomVideoProfile::applyConstantQuality(engine::TAVConvertOptions& options) const {
  // Encoders without a constant-quality mode have no range.
  const auto range = ConstantQualityRange(VideoEncoder);
  if (!range)
    throw base::EVelocastError(base::Format("The profile \"%s\" asks for constant quality, which the %s encoder does not have",
                                            Description.c_str(), EncoderName(VideoEncoder)));
  if (VideoQuality < range->Lowest || VideoQuality > range->Highest)
    throw base::EVelocastError(base::Format("The profile \"%s\" has an invalid video quality (%d; %d to %d)",
                                            Description.c_str(), VideoQuality, range->Lowest, range->Highest));
  // No target bit rate is passed along with the quality options.
  options.VideoOptions.Bitrate = 0;
  // The encoder's own option names and values for the chosen quality level.
  for (const auto& [name, value] : ConstantQualityOptions(VideoEncoder, VideoQuality)) options.SetCodecOption(name, value);
}

bool TAVCustomVideoProfile::Apply(engine::TAVConvertOptions& options) const {
  // Copying the audio stream ends only the audio part; the video choices apply in any case.
  applyAudio(options);
  auto& video = options.VideoOptions;
  video.VideoDisable = false;

  const char* codec = VideoCodecName(VideoEncoder);
  if (!codec) invalidValue("video encoder", Ord(VideoEncoder));
  video.EncoderVideoCodecName = codec;
  // A single-threaded encoder forces one thread for the whole conversion.
  if (VideoCodecSingleThreaded(VideoEncoder)) options.ThreadCount = 1;
  if (VideoEncoder == TCustomVideoEncoder::H264) applyH264Defaults(options);

  // Zero or negative sizes leave the options' frame size as it is.
  if (FrameWidth > 0) video.FrameWidth = FrameWidth;
  if (FrameHeight > 0) video.FrameHeight = FrameHeight;
  // Applied after the H.264 defaults, so the constant-quality codec options are set last.
  switch (QualityMode) {
    case TVideoQualityMode::vqBitrate: applyBitrate(video); break;
    case TVideoQualityMode::vqConstantQuality: applyConstantQuality(options); break;
    default: invalidValue("quality mode", Ord(QualityMode));
  }
  // Only 4:3 is set; any other value leaves the options' aspect ratio unchanged.
  if (FrameAspectRatio == TAVAspectRatio::AR4_3) video.FrameAspectRatio = 4.0f / 3.0f;
  video.SetPass(Pass);
  // rOriginal leaves the options' frame rate unchanged.
  if (FrameRate != TCustomFrameRate::rOriginal) {
    const auto rate = FrameRateValue(FrameRate);
    if (!rate) invalidValue("frame rate", Ord(FrameRate));
    video.FrameRate.num = rate->num;
    video.FrameRate.den = rate->den;
  }
  return true;
}

}  // namespace vc::profiles
