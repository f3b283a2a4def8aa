// Constant quality in custom video profiles: what it sets, what it refuses, and how the profile
// file keeps it beside the first system's keys.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/IniFile.h"
#include "engine/AVConvertOptions.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/ProfileCodecs.h"
#include "profiles/ProfileFile.h"
#include "support/TestSupport.h"

namespace vc::profiles {
namespace {

using test::TTempDir;
using test::WriteFile;

TEST(QualityMode, EachEncoderGetsItsOwnConstantQualityLines) {
  struct TCase {
    TCustomVideoEncoder Encoder;
    const char* Codec;
    std::vector<std::string> Expected;  // CodecOptions lines the mode adds
  };
  const TCase cases[] = {
      {TCustomVideoEncoder::H264, "libx264", {"crf=20"}},
      {TCustomVideoEncoder::HEVC, "libx265", {"crf=20"}},
      {TCustomVideoEncoder::AV1, "libsvtav1", {"crf=20"}},
      // A bit rate beside the CRF would make libvpx cap the rate instead.
      {TCustomVideoEncoder::VP9, "libvpx-vp9", {"crf=20", "b:v=0"}},
  };
  for (const auto& c : cases) {
    TAVCustomVideoProfile p;
    p.VideoEncoder = c.Encoder;
    p.VideoBitrate = 1500;
    p.QualityMode = TVideoQualityMode::vqConstantQuality;
    p.VideoQuality = 20;
    engine::TAVConvertOptions options;
    ASSERT_TRUE(p.Apply(options));
    EXPECT_EQ(options.VideoOptions.EncoderVideoCodecName, c.Codec);
    EXPECT_EQ(options.VideoOptions.Bitrate, 0) << c.Codec;
    for (const auto& line : c.Expected)
      EXPECT_GE(options.CodecOptions.IndexOf(line), 0) << c.Codec << ": " << line << " in "
                                                      << options.CodecOptions.CommaText();
  }

  // The same profile in bit-rate mode keeps its rate and sets no CRF.
  TAVCustomVideoProfile rate;
  rate.VideoEncoder = TCustomVideoEncoder::HEVC;
  rate.VideoBitrate = 1500;
  rate.VideoQuality = 20;
  engine::TAVConvertOptions options;
  rate.Apply(options);
  EXPECT_EQ(options.VideoOptions.Bitrate, 1500000);
  EXPECT_LT(options.CodecOptions.IndexOfName("crf"), 0);
}

TEST(QualityMode, AnEncoderWithoutItOrAValueOffItsScaleIsRefusedByName) {
  TAVCustomVideoProfile p;
  p.Description = "Mine";
  p.QualityMode = TVideoQualityMode::vqConstantQuality;
  p.VideoQuality = 20;
  p.VideoEncoder = TCustomVideoEncoder::MPEG4;
  engine::TAVConvertOptions options;
  try {
    p.Apply(options);
    FAIL() << "no error";
  } catch (const base::EVelocastError& e) {
    EXPECT_STREQ(e.what(), "The profile \"Mine\" asks for constant quality, which the MPEG4 encoder does not have");
  }
  p.VideoEncoder = TCustomVideoEncoder::H264;
  p.VideoQuality = 52;
  EXPECT_THROW(p.Apply(options), base::EVelocastError);
  p.VideoQuality = 20;
  p.QualityMode = static_cast<TVideoQualityMode>(7);  // only an edited file holds one
  EXPECT_THROW(p.Apply(options), base::EVelocastError);
}

TEST(QualityMode, AFirstSystemFileLoadsAsBitRateAndOursReloadsWithItsMode) {
  TTempDir dir;
  // As the first system wrote a video profile: no quality keys at all.
  WriteFile(dir.File("old.ini"),
            "[Profile]\n"
            "Description0=My H264\n"
            "Extension0=.mp4\n"
            "Category0=Video\n"
            "IsVideo0=1\n"
            "SampleRate0=44100\n"
            "AudioEncoder0=0\n"
            "AudioChannels0=1\n"
            "AudioBitrate0=128\n"
            "Format0=2\n"
            "Options0=\n"
            "FrameWidth0=640\n"
            "FrameHeight0=480\n"
            "VideoEncoder0=1\n"
            "FrameRate0=5\n"
            "VideoBitrate0=1200\n"
            "ProfileCount=1\n");
  TAVProfileList list;
  LoadProfiles(list, dir.File("old.ini"));
  ASSERT_EQ(list.Count(), 1);
  auto& old = dynamic_cast<TAVCustomVideoProfile&>(list.Items(0));
  EXPECT_EQ(old.QualityMode, TVideoQualityMode::vqBitrate);
  EXPECT_EQ(old.VideoBitrate, 1200);
  engine::TAVConvertOptions options;
  old.Apply(options);
  EXPECT_EQ(options.VideoOptions.Bitrate, 1200000);

  // Made constant quality with a new encoder and saved over the same file: every old key stays,
  // the new ones join.
  old.VideoEncoder = TCustomVideoEncoder::HEVC;
  old.QualityMode = TVideoQualityMode::vqConstantQuality;
  old.VideoQuality = 24;
  SaveProfiles(list, dir.File("old.ini"));
  {
    const base::TIniFile ini(dir.File("old.ini"));
    for (const char* key : {"Description0", "IsVideo0", "SampleRate0", "AudioEncoder0", "AudioChannels0",
                            "AudioBitrate0", "Format0", "Options0", "FrameWidth0", "FrameHeight0", "FrameRate0"})
      EXPECT_TRUE(ini.ValueExists("Profile", key)) << key;
    EXPECT_EQ(ini.ReadInteger("Profile", "VideoBitrate0", 0), 1200);
    EXPECT_EQ(ini.ReadInteger("Profile", "VideoEncoder0", 0), Ord(TCustomVideoEncoder::HEVC));
  }
  TAVProfileList reread;
  LoadProfiles(reread, dir.File("old.ini"));
  const auto& cq = dynamic_cast<const TAVCustomVideoProfile&>(reread.Items(0));
  EXPECT_EQ(cq.QualityMode, TVideoQualityMode::vqConstantQuality);
  EXPECT_EQ(cq.VideoQuality, 24);
  EXPECT_EQ(cq.VideoEncoder, TCustomVideoEncoder::HEVC);

  // Back to bit rate: the quality keys go, so the file cannot bring the mode back.
  dynamic_cast<TAVCustomVideoProfile&>(reread.Items(0)).QualityMode = TVideoQualityMode::vqBitrate;
  SaveProfiles(reread, dir.File("old.ini"));
  const base::TIniFile ini(dir.File("old.ini"));
  EXPECT_FALSE(ini.ValueExists("Profile", "QualityMode0"));
  EXPECT_FALSE(ini.ValueExists("Profile", "VideoQuality0"));
}

}  // namespace
}  // namespace vc::profiles
