// The Modern profiles through the real engine, composed as the wizard and the terminal compose
// them; ffprobe checks container, codecs, tag, pixel format, sound and duration.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CatalogueSupport.h"
#include "profiles/AVProfileList.h"
#include "profiles/FitSizes.h"
#include "profiles/ModernCatalogue.h"
#include "support/Fixtures.h"
#include "support/ModernFixtures.h"
#include "support/Probe.h"
#include "tasks/ConversionComposer.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIso = "mov,mp4,m4a,3gp,3g2,mj2";  // ffprobe's name for the ISO family
constexpr const char* kMatroska = "matroska,webm";

struct TModernExpected {
  const char* Description;
  const char* Container;  // ffprobe format_name
  const char* Video;      // ffprobe codec_name; "" for none; "copy" for the source's streams
  const char* Tag;        // codec_tag_string of the video; "" unchecked
  const char* DeepPixelFormat;  // the video's pix_fmt from a 10-bit source
  const char* Audio;      // ffprobe codec_name
  int SampleRate, Channels;  // 0: the source's
};

const TModernExpected kModern[] = {
    {"MP4 H.264 (quality)", kIso, "h264", "avc1", "yuv420p", "aac", 0, 2},
    {"MP4 H.265 (quality)", kIso, "hevc", "hvc1", "yuv420p10le", "aac", 0, 2},
    {"MKV H.265 (quality)", kMatroska, "hevc", "", "yuv420p10le", "opus", 48000, 2},
    {"MKV AV1 (quality)", kMatroska, "av1", "", "yuv420p10le", "opus", 48000, 2},
    {"WebM VP9 + Opus", kMatroska, "vp9", "", "yuv420p", "opus", 48000, 2},
    {"MP4 Same as source (remux)", kIso, "copy", "", "", "copy", 0, 0},
    {"MKV Same as source (remux)", kMatroska, "copy", "", "", "copy", 0, 0},
    {"M4A Audio (AAC 256)", kIso, "", "", "", "aac", 0, 2},
    {"Opus Audio (160)", "ogg", "", "", "", "opus", 48000, 2},
    {"FLAC Audio (lossless)", "flac", "", "", "", "flac", 0, 0},
    {"WAV Audio (PCM 16-bit)", "wav", "", "", "", "pcm_s16le", 0, 0},
};

void PrintTo(const TModernExpected& e, std::ostream* os) { *os << e.Description; }

class ModernProfiles {
 public:
  ModernProfiles() { profiles::BuildBuiltInProfiles(FList); }
  const profiles::TAVProfile& Find(const std::string& description) const {
    for (const auto* p : FList.ProfilesOfCategory(profiles::kModernCategory))
      if (p->Description == description) return *p;
    throw std::runtime_error("no Modern profile " + description);
  }

 private:
  profiles::TAVProfileList FList;
};

const ModernProfiles& Modern() {
  static const ModernProfiles profiles;
  return profiles;
}

// Composes the options as the wizard's finish does (profile, then the size choice) and runs them.
TConversionResult convertWith(const std::string& description, const std::string& source, const std::string& folder,
                              profiles::TFitSize size = profiles::TFitSize::Source, const std::string& name = "") {
  const profiles::TAVProfile& profile = Modern().Find(description);
  engine::TAVConvertOptions options;
  tasks::ApplyProfile(options, profile);
  profiles::ApplyFitSize(options, size);
  const std::string base = name.empty() ? fs::path(source).stem().string() : name;
  return RunConversion(options, source, tasks::MoveToFolder(folder, base + profile.Extension()));
}

// No error, and every option line of the profile reached an encoder or the muxer: a line nothing
// takes would be logged as unknown and have no effect.
void expectCleanRun(const TConversionResult& run) {
  EXPECT_EQ(run.ErrorText, "");
  EXPECT_TRUE(run.ErrorBoxes.empty()) << run.ErrorBoxes.front();
  for (const auto& line : run.Log) EXPECT_EQ(line.find("is not known to this media library"), std::string::npos) << line;
}

class ModernConversionTest : public ::testing::TestWithParam<TModernExpected> {
 protected:
  TTempDir Dir;
};

TEST_P(ModernConversionTest, ConvertsIntoTheFileItDescribes) {
  const TModernExpected& e = GetParam();
  const std::string video = e.Video;
  const bool remux = video == "copy";
  // A remux needs a source its container takes as it is; the others start from the catalogue clip.
  const std::string source = remux ? ChapteredClip() : Clip().Path;
  const TConversionResult run = convertWith(e.Description, source, Dir.Path());
  expectCleanRun(run);
  const TProbe probe(run.Output, "-show_chapters");
  ASSERT_TRUE(probe.Ok()) << run.Output;
  EXPECT_EQ(probe.Get("format.format_name"), e.Container);
  EXPECT_NEAR(probe.FormatNumber("duration"), remux ? 3.0 : Clip().Duration, 0.1);
  EXPECT_TRUE(DecodesCleanly(run.Output));

  if (remux) {
    const TProbe original(source);
    // Every packet of picture and sound as the source has it, and the chapters.
    for (const char* type : {"video", "audio"}) {
      const int in = original.StreamOfType(type), out = probe.StreamOfType(type);
      ASSERT_GE(out, 0) << type;
      EXPECT_EQ(probe.Stream(out, "codec_name"), original.Stream(in, "codec_name")) << type;
      EXPECT_EQ(probe.Stream(out, "nb_read_packets"), original.Stream(in, "nb_read_packets")) << type;
    }
    const int subtitle = probe.StreamOfType("subtitle");
    ASSERT_GE(subtitle, 0);
    EXPECT_EQ(probe.Stream(subtitle, "codec_name"), std::string(e.Container) == kIso ? "mov_text" : "subrip");
    EXPECT_EQ(probe.Get("chapters.chapter.0.tags.title"), "One");
    EXPECT_EQ(probe.Get("chapters.chapter.1.tags.title"), "Two");
    return;
  }

  const int videoStream = probe.StreamOfType("video");
  if (video.empty()) {
    EXPECT_LT(videoStream, 0);
  } else {
    ASSERT_GE(videoStream, 0);
    EXPECT_EQ(probe.Stream(videoStream, "codec_name"), video);
    EXPECT_EQ(probe.Stream(videoStream, "pix_fmt"), "yuv420p");
    EXPECT_EQ(probe.StreamNumber(videoStream, "width"), Clip().Width);
    EXPECT_EQ(probe.StreamNumber(videoStream, "height"), Clip().Height);
    if (*e.Tag) {
      EXPECT_EQ(probe.Stream(videoStream, "codec_tag_string"), e.Tag);
    }
  }
  const int audio = probe.StreamOfType("audio");
  ASSERT_GE(audio, 0);
  EXPECT_EQ(probe.Stream(audio, "codec_name"), e.Audio);
  EXPECT_EQ(probe.StreamNumber(audio, "sample_rate"), e.SampleRate ? e.SampleRate : Clip().SampleRate);
  EXPECT_EQ(probe.StreamNumber(audio, "channels"), e.Channels ? e.Channels : Clip().Channels);
  EXPECT_EQ(probe.StreamOfType("subtitle"), -1);

  // A source of more than 8 bits keeps 10 where the profile says so, and is 8-bit otherwise.
  if (*e.DeepPixelFormat) {
    const TConversionResult deep = convertWith(e.Description, DeepColourClip(), Dir.Path());
    expectCleanRun(deep);
    const TProbe deepProbe(deep.Output);
    const int stream = deepProbe.StreamOfType("video");
    ASSERT_GE(stream, 0) << deep.Output;
    EXPECT_EQ(deepProbe.Stream(stream, "pix_fmt"), e.DeepPixelFormat);
  }
}

INSTANTIATE_TEST_SUITE_P(Modern, ModernConversionTest, ::testing::ValuesIn(kModern),
                         [](const ::testing::TestParamInfo<TModernExpected>& info) {
                           std::string name;
                           for (const char* c = info.param.Description; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(ModernTable, CoversEveryModernProfile) {
  profiles::TAVProfileList list;
  profiles::AddModernProfiles(list);
  ASSERT_EQ(list.Count(), static_cast<int>(std::size(kModern)));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Description, kModern[i].Description);
}

// A constant quality spends what the picture needs: a fixed bit rate would give both clips about
// the same.
TEST(ModernQuality, AStillAndANoisyClipCostBitRatesFarApart) {
  for (const char* description : {"MP4 H.264 (quality)", "WebM VP9 + Opus"}) {
    SCOPED_TRACE(description);
    TTempDir dir;
    const TConversionResult still = convertWith(description, StillClip(), dir.Path());
    const TConversionResult noisy = convertWith(description, NoisyClip(), dir.Path());
    expectCleanRun(still);
    expectCleanRun(noisy);
    const double stillRate = fs::file_size(still.Output) * 8 / kQualityClipSeconds;  // bit/s
    const double noisyRate = fs::file_size(noisy.Output) * 8 / kQualityClipSeconds;
    EXPECT_GT(noisyRate, 3 * stillRate) << stillRate << " and " << noisyRate << " bit/s";
  }
}

// Every stream of a source with two sound tracks (AC-3 5.1, then AAC "eng"), subtitles and
// chapters, as the tracks choice (TAVConvertOptions::KeepTracks) asks the engine to keep them.
TEST(ModernTracks, TheRemuxesKeepEveryTrackAndTheQualityMkvReencodesThem) {
  const std::string source = MultiTrackClip();
  const TProbe original(source);
  ASSERT_EQ(original.StreamCount(), 4);
  TTempDir dir;
  for (const char* description : {"MKV Same as source (remux)", "MP4 Same as source (remux)"}) {
    SCOPED_TRACE(description);
    const TConversionResult run = convertWith(description, source, dir.Path());
    expectCleanRun(run);
    const TProbe probe(run.Output, "-show_chapters");
    const bool mp4 = std::string(description).starts_with("MP4");
    // Picture, both sound tracks in their order and the subtitles: MP4 takes them as its timed text.
    ASSERT_GE(probe.StreamCount(), 4) << run.Output;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(probe.Stream(i, "codec_name"), original.Stream(i, "codec_name")) << i;
      EXPECT_EQ(probe.Stream(i, "nb_read_packets"), original.Stream(i, "nb_read_packets")) << i;
    }
    EXPECT_EQ(probe.Stream(1, "channels"), "6");
    EXPECT_EQ(probe.Stream(2, "tags.language"), "eng");
    EXPECT_EQ(probe.Stream(3, "codec_name"), mp4 ? "mov_text" : "subrip");
    EXPECT_EQ(probe.Get("chapters.chapter.1.tags.title"), "Two");
  }
  // The quality MKV encodes both sound tracks and keeps the text subtitles.
  const TConversionResult run = convertWith("MKV H.265 (quality)", source, dir.Path(), profiles::TFitSize::Source, "q");
  expectCleanRun(run);
  const TProbe probe(run.Output);
  ASSERT_EQ(probe.StreamCount(), 4) << run.Output;
  EXPECT_EQ(probe.Stream(0, "codec_name"), "hevc");
  EXPECT_EQ(probe.Stream(1, "codec_name"), "opus");
  EXPECT_EQ(probe.Stream(2, "codec_name"), "opus");
  EXPECT_EQ(probe.Stream(2, "tags.language"), "eng");
  EXPECT_EQ(probe.Stream(3, "codec_name"), "subrip");
}

struct TFitCase {
  int SourceWidth, SourceHeight;  // pixels
  profiles::TFitSize Size;
  int Width, Height;  // pixels expected
};

void expectFitted(const TFitCase& c) {
  TTempDir dir;
  const TConversionResult run =
      convertWith("MP4 H.264 (quality)", SizedClip(c.SourceWidth, c.SourceHeight), dir.Path(), c.Size);
  expectCleanRun(run);
  const TProbe probe(run.Output);
  const int video = probe.StreamOfType("video");
  ASSERT_GE(video, 0) << run.Output;
  EXPECT_EQ(probe.StreamNumber(video, "width"), c.Width) << c.SourceWidth << "x" << c.SourceHeight;
  EXPECT_EQ(probe.StreamNumber(video, "height"), c.Height) << c.SourceWidth << "x" << c.SourceHeight;
}

TEST(ModernSize, ASourceWithinTheBoxKeepsItsSize) {
  for (const TFitCase& c : {TFitCase{640, 360, profiles::TFitSize::p1080, 640, 360},
                            TFitCase{640, 360, profiles::TFitSize::Source, 640, 360}})
    expectFitted(c);
}

TEST(ModernSize, ALargerSourceIsFittedIntoTheBoxKeepingItsShape) {
  for (const TFitCase& c : {TFitCase{1920, 1080, profiles::TFitSize::p720, 1280, 720},
                            TFitCase{1920, 1080, profiles::TFitSize::p480, 854, 480},
                            TFitCase{1440, 1080, profiles::TFitSize::p720, 960, 720}})
    expectFitted(c);
}

}  // namespace
}  // namespace vc::test
