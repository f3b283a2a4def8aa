#pragma once
// TAVModernProfile: a built-in profile for today's encoders and containers (the "Modern"
// category). Its choices are codec option lines (CRF, preset, tag, muxer flags) set through the
// option set's own routine, so stored conversions carry them as any other option. Never stored in
// the profile file and never edited.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "profiles/AVProfile.h"

namespace vc::profiles {

// Encoder name meaning "copy the source's streams as they are".
inline constexpr const char* kStreamCopy = "copy";

class TAVModernProfile final : public TAVProfile {
 public:
  TAVModernProfile() = default;
  std::string ClassName() const override { return "TAVModernProfile"; }
  const base::TPropTable& Properties() const override { return BaseProperties(); }
  bool Apply(engine::TAVConvertOptions& options) const override;

  // Whether the profile offers the fit-within size choices: it encodes video.
  bool OffersSizeChoice() const { return !VideoEncoder.empty() && VideoEncoder != kStreamCopy; }
  // One line of what the profile does: encoders, quality mode, container.
  std::string Facts() const;

  std::string Container;     // muxer name ("mp4", "matroska")
  std::string ContainerName; // as shown ("MP4")
  std::string VideoEncoder;  // library encoder name, kStreamCopy, or empty for no video
  int32_t Crf = -1;          // constant quality on the encoder's CRF scale; -1 none
  bool KeepHighBitDepth = false;  // 10 bits where the source has more than 8
  int32_t PixelFormat = -1;  // AVPixelFormat forced on the encoder; -1 as the engine chooses
  std::string AudioEncoder;  // library encoder name, kStreamCopy, or empty for no audio
  int32_t AudioKbit = 0;     // kbit/s; 0 for the encoder's own (lossless, PCM)
  int32_t AudioChannels = 0; // 0 keeps the source's
  int32_t SampleRate = 0;    // Hz; 0 keeps the source's
  std::string SubtitleEncoder;  // kStreamCopy, an encoder name, or empty to leave subtitles out
  int32_t KeepTracks = 0;    // TAVConvertOptions::KeepTracks
  std::vector<std::pair<std::string, std::string>> Options;  // further codec option lines, in order
};

}  // namespace vc::profiles
