#include "profiles/ModernCatalogue.h"

#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "profiles/AVModernProfile.h"
#include "profiles/ProfileCatalogue.h"

namespace vc::profiles {

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;

// The index at the front, so a player can start before the whole file has arrived.
const TLines kFastStart = {{"movflags", "+faststart"}};

std::unique_ptr<TAVModernProfile> profile(const char* name, const char* description, const char* extension,
                                          const char* container, const char* containerName) {
  auto p = std::make_unique<TAVModernProfile>();
  p->Name = name;
  p->Description = description;
  p->SetExtension(extension);
  p->Category = kModernCategory;
  p->Container = container;
  p->ContainerName = containerName;
  return p;
}

void video(TAVModernProfile& p, const char* encoder, int crf, bool highBitDepth, TLines options) {
  p.VideoEncoder = encoder;
  p.Crf = crf;
  p.KeepHighBitDepth = highBitDepth;
  // Without a deeper source to keep, every player's format: 8-bit 4:2:0.
  if (!highBitDepth) p.PixelFormat = AV_PIX_FMT_YUV420P;
  p.Options = std::move(options);
}

void audio(TAVModernProfile& p, const char* encoder, int kbit, int channels = 0, int sampleRate = 0) {
  p.AudioEncoder = encoder;
  p.AudioKbit = kbit;
  p.AudioChannels = channels;
  p.SampleRate = sampleRate;
}

// Opus codes at 48 kHz whatever the source's rate.
void opus(TAVModernProfile& p, int kbit) { audio(p, "libopus", kbit, 2, 48000); }

TLines joined(TLines a, const TLines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// libx265 writes its banner and statistics to the terminal by itself; its warnings and errors
// are what a user needs to see.
const TLines kX265 = {{"preset", "medium"}, {"x265-params", "log-level=warning"}};
// "hvc1" rather than the muxer's "hev1": Apple's players accept only the first.
const TLines kHvc1 = {{"tag:v", "hvc1"}};

}  // namespace

void AddModernProfiles(TAVProfileList& list) {
  list.Categories.Add(kModernCategory);

  auto h264 = profile("pfModernMp4H264", "MP4 H.264 (quality)", ".mp4", "mp4", "MP4");
  video(*h264, "libx264", 22, false, joined({{"preset", "medium"}}, kFastStart));
  audio(*h264, "aac", 160, 2);
  list.Add(std::move(h264));

  auto h265 = profile("pfModernMp4H265", "MP4 H.265 (quality)", ".mp4", "mp4", "MP4");
  video(*h265, "libx265", 26, true, joined(joined(kX265, kHvc1), kFastStart));
  audio(*h265, "aac", 160, 2);
  list.Add(std::move(h265));

  auto mkv265 = profile("pfModernMkvH265", "MKV H.265 (quality)", ".mkv", "matroska", "Matroska");
  video(*mkv265, "libx265", 26, true, kX265);
  opus(*mkv265, 128);
  mkv265->SubtitleEncoder = kStreamCopy;  // text subtitles stay SRT or ASS
  mkv265->KeepTracks = 1;
  list.Add(std::move(mkv265));

  auto av1 = profile("pfModernMkvAv1", "MKV AV1 (quality)", ".mkv", "matroska", "Matroska");
  video(*av1, "libsvtav1", 32, true, {{"preset", "8"}});
  opus(*av1, 128);
  list.Add(std::move(av1));

  // libvpx takes a CRF beside a bit rate as a cap on the rate ("constrained quality"); a zero
  // rate keeps the quality constant.
  auto vp9 = profile("pfModernWebmVp9", "WebM VP9 + Opus", ".webm", "webm", "WebM");
  video(*vp9, "libvpx-vp9", 32, false, {{"b:v", "0"}, {"row-mt", "1"}});
  opus(*vp9, 128);
  list.Add(std::move(vp9));

  // Text subtitles become MP4's own timed text, the one subtitle format MP4 players read.
  auto mp4Remux = profile("pfModernMp4Remux", "MP4 Same as source (remux)", ".mp4", "mp4", "MP4");
  mp4Remux->VideoEncoder = mp4Remux->AudioEncoder = kStreamCopy;
  mp4Remux->SubtitleEncoder = "mov_text";
  mp4Remux->KeepTracks = 2;
  mp4Remux->Options = kFastStart;
  list.Add(std::move(mp4Remux));

  auto mkvRemux = profile("pfModernMkvRemux", "MKV Same as source (remux)", ".mkv", "matroska", "Matroska");
  mkvRemux->VideoEncoder = mkvRemux->AudioEncoder = mkvRemux->SubtitleEncoder = kStreamCopy;
  mkvRemux->KeepTracks = 2;
  list.Add(std::move(mkvRemux));

  auto m4a = profile("pfModernM4a", "M4A Audio (AAC 256)", ".m4a", "ipod", "M4A");
  audio(*m4a, "aac", 256, 2);
  m4a->Options = kFastStart;
  list.Add(std::move(m4a));

  auto opusAudio = profile("pfModernOpus", "Opus Audio (160)", ".opus", "opus", "Ogg Opus");
  opus(*opusAudio, 160);
  list.Add(std::move(opusAudio));

  auto flac = profile("pfModernFlac", "FLAC Audio (lossless)", ".flac", "flac", "FLAC");
  audio(*flac, "flac", 0);
  list.Add(std::move(flac));

  auto wav = profile("pfModernWav", "WAV Audio (PCM 16-bit)", ".wav", "wav", "WAV");
  audio(*wav, "pcm_s16le", 0);
  list.Add(std::move(wav));
}

void BuildBuiltInProfiles(TAVProfileList& list) {
  BuildCatalogue(list);
  AddModernProfiles(list);
}

}  // namespace vc::profiles
