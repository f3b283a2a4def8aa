/*
 * Turns a built-in Modern profile into conversion options and into a one-line summary. Apply sets
 * each of the video, audio and subtitle sections from that section's encoder string. An empty
 * string drops the stream, kStreamCopy copies it, and any other name encodes with that encoder.
 * Facts reads the same fields and shows encoders by the captions users know.
 */
#include "profiles/AVModernProfile.h"

#include "base/Format.h"
#include "engine/AVConvertOptions.h"

namespace vc::profiles {

namespace {

// What the user knows an encoder as.
std::string encoderCaption(const std::string& name) {
  static const std::pair<const char*, const char*> kCaptions[] = {
      {"libx264", "H.264"}, {"libx265", "H.265"}, {"libsvtav1", "AV1"},     {"libvpx-vp9", "VP9"},
      {"aac", "AAC"},       {"libopus", "Opus"},  {"flac", "FLAC"},         {"pcm_s16le", "PCM 16-bit"},
      {"mov_text", "MP4 timed text"}};
  for (const auto& [encoder, caption] : kCaptions)
    if (name == encoder) return caption;
  // A name not in the table is shown as spelled: "mpeg4" stays "mpeg4", and "" stays empty.
  return name;
}

}  // namespace

bool TAVModernProfile::Apply(engine::TAVConvertOptions& options) const {
  options.OutputFormat = Container;
  options.KeepTracks = KeepTracks;

  auto& video = options.VideoOptions;
  video.VideoDisable = VideoEncoder.empty();
  video.VideoStreamCopy = VideoEncoder == kStreamCopy;
  if (!video.VideoDisable && !video.VideoStreamCopy) {
    video.EncoderVideoCodecName = VideoEncoder;
    video.Bitrate = 0;  // the CRF decides
    video.PixelFormat = PixelFormat;
    video.KeepHighBitDepth = KeepHighBitDepth;
    // A Crf of -1 adds no crf line.
    if (Crf >= 0) options.SetCodecOption("crf", std::to_string(Crf));
  }

  auto& audio = options.AudioOptions;
  audio.AudioDisable = AudioEncoder.empty();
  audio.AudioStreamCopy = AudioEncoder == kStreamCopy;
  if (!audio.AudioDisable && !audio.AudioStreamCopy) {
    audio.EncoderAudioCodecName = AudioEncoder;
    // kbit/s to bit/s: 160 gives 160000, and 0 stays 0, the encoder's own rate.
    audio.Bitrate = AudioKbit * 1000;
    audio.AudioChannels = AudioChannels;
    audio.AudioSampleRate = SampleRate;
  }

  auto& subtitle = options.SubtitleOptions;
  subtitle.SubtitleDisable = SubtitleEncoder.empty();
  subtitle.SubtitleStreamCopy = SubtitleEncoder == kStreamCopy;
  if (!subtitle.SubtitleDisable && !subtitle.SubtitleStreamCopy) subtitle.SubtitleCodecName = SubtitleEncoder;

  // These lines are set after the crf line and in stored order; Apply never refuses a Modern
  // profile.
  for (const auto& [name, value] : Options) options.SetCodecOption(name, value);
  return true;
}

std::string TAVModernProfile::Facts() const {
  std::string facts;
  if (VideoEncoder == kStreamCopy) {
    facts = "every stream copied, no re-encode";
  } else {
    if (!VideoEncoder.empty()) {
      facts = encoderCaption(VideoEncoder) + (Crf >= 0 ? base::Format(" constant quality CRF %d", Crf) : "");
      if (KeepHighBitDepth) facts += " (10-bit from deeper sources)";
      facts += ", ";
    }
    facts += encoderCaption(AudioEncoder);
    if (AudioKbit > 0)
      facts += base::Format(" %d kbit/s", AudioKbit);
    else if (AudioEncoder == "flac")
      facts += " lossless";
    if (KeepTracks == 1) facts += ", every audio track and text subtitle";
  }
  // The H.264 profile gives "H.264 constant quality CRF 22, AAC 160 kbit/s, MP4", and the MP4
  // remux gives "every stream copied, no re-encode, MP4".
  return facts + ", " + ContainerName;
}

}  // namespace vc::profiles
