// Every built-in profile, composed as the wizard's finish composes it, converts a generated clip
// through the real engine; ffprobe then checks the file against what the profile asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include "CatalogueSupport.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "support/Probe.h"
#include "tasks/ConversionComposer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vc::test {
namespace {

namespace fs = std::filesystem;

// ffprobe reports this one format_name for every ISO-based file, so in the table only the Brand
// column tells MP4, 3GP, 3G2, M4V and QuickTime rows apart.
constexpr const char* kIso = "mov,mp4,m4a,3gp,3g2,mj2";  // ffprobe's name for the ISO family
// Rows with this container take the picture-sequence branch of the test, which probes the numbered
// files instead of run.Output itself.
constexpr const char* kImages = "image2";                // one file per picture

// What the output of one catalogue profile must be. Zero sizes, rates and channel counts mean
// the source's value.
struct TExpected {
  // Rows must follow the catalogue's own order: CoversEveryCatalogueProfileInListOrder compares
  // row i with list item i, and the instantiation uses this name as the test's name.
  const char* Name;       // component name in the catalogue
  const char* Container;  // ffprobe format_name
  // Compared only when not empty, so rows outside the ISO family leave it "".
  const char* Brand;      // major_brand of ISO files
  const char* Video;      // ffprobe codec_name; "" for no video stream
  // Zero takes the source's size; e.g. the pfDv50 row, run on DvClip, expects 720x576.
  int Width, Height;
  const char* PixelFormat;  // checked when not empty
  const char* Audio;        // ffprobe codec_name; "" for no audio stream
  // Zero takes the source's value; e.g. the pfSVcd row expects 44100 Hz and Clip's 2 channels.
  int SampleRate, Channels;
  // When set, expectCleanRun requires exactly one substitution line in the log naming it; when "",
  // it requires none.
  const char* Substitute;  // the encoder the profile names that this library lacks, "" if none
};

// Sources: "clip" is 320x240 at 20 fps with 22050 Hz stereo; DV and DV50 get "dv", 720x576 at
// 25 fps with 48000 Hz stereo, the only input those formats take unchanged.
const TExpected kCatalogue[] = {
    {"pfSVcd", "mpeg", "", "mpeg2video", 480, 576, "", "mp2", 44100, 0, ""},
    {"pfDvd_old", "mpeg", "", "mpeg2video", 720, 576, "", "ac3", 48000, 0, ""},
    {"pfDv50", "dv", "", "dvvideo", 0, 0, "yuv422p", "pcm_s16le", 0, 0, ""},
    {"pfDv", "dv", "", "dvvideo", 720, 576, "yuv420p", "pcm_s16le", 48000, 2, ""},
    {"pfVcd", "mpeg", "", "mpeg1video", 352, 288, "", "mp2", 44100, 2, ""},
    {"pfImage", kImages, "", "bmp", 0, 0, "", "", 0, 0, ""},
    {"pfMp3", "mp3", "", "", 0, 0, "", "mp3", 48000, 2, ""},
    {"pfTV264_320", kIso, "isom", "h264", 320, 240, "", "aac", 48000, 2, "libfaac"},
    {"pfTV264_480", kIso, "isom", "h264", 640, 480, "", "aac", 48000, 2, "libfaac"},
    {"pfTV264_720", kIso, "isom", "h264", 1280, 720, "", "aac", 48000, 2, "libfaac"},
    {"pfTVMP4_480", kIso, "isom", "mpeg4", 640, 480, "", "aac", 44100, 2, "libfaac"},
    {"pfTVMP4_480_hq", kIso, "isom", "mpeg4", 640, 480, "", "aac", 44100, 2, "libfaac"},
    {"pfTVMP4_480_lq", kIso, "isom", "mpeg4", 640, 480, "", "aac", 44100, 2, "libfaac"},
    {"pfZuneMP4", kIso, "isom", "mpeg4", 320, 240, "", "aac", 44100, 2, "libfaac"},
    {"pfZuneAVC", kIso, "isom", "h264", 320, 240, "", "aac", 44100, 2, "libfaac"},
    {"pfZuneWMV", "asf", "", "wmv2", 320, 240, "", "wmav2", 48000, 2, ""},
    {"pfWMX51", "asf", "", "wmv2", 320, 240, "", "wmav2", 32000, 2, ""},
    {"pfWMX51v", "asf", "", "wmv2", 320, 240, "", "wmav2", 48000, 2, ""},
    {"pfWMPocketPC", "asf", "", "wmv2", 320, 240, "", "wmav2", 32000, 2, ""},
    {"pfWMPocketPC_lq", "asf", "", "wmv2", 176, 144, "", "wmav2", 32000, 2, ""},
    {"pfWMHP_hw6500", "asf", "", "wmv2", 240, 240, "", "wmav2", 32000, 2, ""},
    {"pfWMHP_hx2000", "asf", "", "wmv2", 320, 240, "", "wmav2", 32000, 2, ""},
    {"pfWMHP_hx4700", "asf", "", "wmv2", 640, 480, "", "wmav2", 48000, 2, ""},
    {"pfPS3_hd", kIso, "isom", "h264", 1920, 1080, "", "aac", 48000, 2, "libfaac"},
    {"pfPS3_720", kIso, "isom", "h264", 1280, 720, "", "aac", 48000, 2, "libfaac"},
    {"pfPS3_480", kIso, "isom", "h264", 720, 480, "", "aac", 48000, 2, "libfaac"},
    {"pfPSP_Mpeg4", kIso, "MSNV", "mpeg4", 368, 208, "", "aac", 48000, 2, "libfaac"},
    {"pfPSP_AVC", kIso, "MSNV", "h264", 368, 208, "", "aac", 48000, 2, "libfaac"},
    {"pfPSP_HQ", kIso, "MSNV", "h264", 368, 208, "", "aac", 48000, 2, "libfaac"},
    {"pfIPhone_264", kIso, "isom", "h264", 480, 320, "", "aac", 48000, 2, "libfaac"},
    {"pfIPhone_264_tele", kIso, "isom", "h264", 640, 480, "", "aac", 48000, 2, "libfaac"},
    {"pfIPhone_mpeg4", kIso, "isom", "mpeg4", 480, 320, "", "aac", 48000, 2, "libfaac"},
    {"pfIPhone_mpeg4_tele", kIso, "isom", "mpeg4", 640, 480, "", "aac", 48000, 2, "libfaac"},
    {"pfIPhone_mpeg4_wide", kIso, "isom", "mpeg4", 720, 406, "", "aac", 44100, 2, "libfaac"},
    {"pfIPod", kIso, "M4V ", "mpeg4", 320, 240, "", "aac", 48000, 2, "libfaac"},
    {"pfIPod_HQ", kIso, "M4V ", "mpeg4", 320, 240, "", "aac", 48000, 2, "libfaac"},
    {"pfIPod_LQ", kIso, "M4V ", "mpeg4", 320, 240, "", "aac", 48000, 2, "libfaac"},
    {"pf3gp", kIso, "3gp4", "h263", 176, 144, "", "amr_nb", 8000, 1, "libopencore_amrnb"},
    {"pf3gp2", kIso, "3g2a", "mpeg4", 176, 144, "", "aac", 16000, 2, "libfaac"},
    {"pf3gp2_hq", kIso, "3g2a", "mpeg4", 320, 240, "", "aac", 16000, 2, "libfaac"},
    {"pfIPad_H264", kIso, "isom", "h264", 720, 576, "", "aac", 44100, 2, "libfaac"},
    {"pfIPad_H264_HQ", kIso, "isom", "h264", 1280, 720, "", "aac", 48000, 2, "libfaac"},
    {"pfXb_H264_HD", kIso, "isom", "h264", 640, 480, "", "aac", 48000, 2, "libfaac"},
    {"pfXb_MPEG_MCE", "mpeg", "", "mpeg2video", 1440, 1080, "", "ac3", 48000, 2, ""},
    {"pfMKV", "matroska,webm", "", "h264", 0, 0, "", "mp3", 48000, 2, ""},
    {"pfDVD_PAL", "mpeg", "", "mpeg2video", 720, 576, "", "ac3", 48000, 2, ""},
    {"pfDVD_NTSC", "mpeg", "", "mpeg2video", 720, 480, "", "ac3", 48000, 2, ""},
    {"pfFlash", "flv", "", "flv1", 0, 0, "", "mp3", 44100, 2, ""},
    {"pfMOV", kIso, "qt  ", "mpeg4", 352, 288, "", "aac", 44100, 2, "libfaac"},
    {"pfJpeg", kImages, "", "mjpeg", 0, 0, "yuvj420p", "", 0, 0, ""},
    // The library writes GIF pictures only through its animated-GIF muxer: one file holds them all.
    {"pfGif", "gif", "", "gif", 0, 0, "", "", 0, 0, ""},
    {"pfPng", kImages, "", "png", 0, 0, "", "", 0, 0, ""},
    {"pfBmp", kImages, "", "bmp", 0, 0, "", "", 0, 0, ""},
    {"pfTiff", kImages, "", "tiff", 0, 0, "", "", 0, 0, ""},
    {"pfMp3_320", "mp3", "", "", 0, 0, "", "mp3", 48000, 2, ""},
    {"pfMp3_256", "mp3", "", "", 0, 0, "", "mp3", 48000, 2, ""},
};

// gtest finds this overload for the parameter type, so failure messages show a row as its profile
// name instead of raw bytes.
void PrintTo(const TExpected& e, std::ostream* os) { *os << e.Name; }

// The frame rate an encoder gives a source rate: the source's, or the nearest of its list.
AVRational encodedRate(const std::string& codecName, AVRational source) {
  // A name with no descriptor, or one whose codec has no encoder in this build, leaves the
  // source's rate.
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecName.c_str());
  const AVCodec* encoder = descriptor ? avcodec_find_encoder(descriptor->id) : nullptr;
  // An encoder without a rate list takes any rate, so the source's rate stands.
  if (!encoder || !encoder->supported_framerates) return source;
  // av_find_nearest_q_idx gives the index of the closest entry, so a source rate that is not in an
  // encoder's fixed list is expected at the nearest listed rate, not unchanged.
  return encoder->supported_framerates[av_find_nearest_q_idx(source, encoder->supported_framerates)];
}

// One instance per table row. The catalogue is shared across all rows, and each row gets its own
// temporary folder.
class CatalogueConversionTest : public ::testing::TestWithParam<TExpected> {
 protected:
  // The catalogue is built once for the whole suite and is only read afterwards, through
  // profile().
  static void SetUpTestSuite() {
    Catalogue = std::make_unique<profiles::TAVProfileList>();
    profiles::BuildCatalogue(*Catalogue);
  }
  static void TearDownTestSuite() { Catalogue.reset(); }

  const profiles::TAVProfile& profile() const {
    // A table name the catalogue lacks throws with that name, so the row fails instead of
    // dereferencing null.
    const profiles::TAVProfile* p = Catalogue->FindByName(GetParam().Name);
    if (!p) throw std::runtime_error(std::string("no catalogue profile ") + GetParam().Name);
    return *p;
  }

  // Converts source with the profile into the temporary folder, named as the wizard names it.
  TConversionResult convert(const TSourceClip& source) const {
    // The options start from their defaults and only the profile is applied, with no size choice.
    engine::TAVConvertOptions options;
    tasks::ApplyProfile(options, profile());
    // The output takes the source's file name with the profile's extension and goes into this
    // row's folder; e.g. clip.avi for the 3GPP profile becomes clip.3gp there.
    return RunConversion(options, source.Path, tasks::MoveToFolder(Dir.Path(), tasks::ReplaceExtension(source.Path, profile().Extension())));
  }

  void expectCleanRun(const TConversionResult& run) const {
    EXPECT_EQ(run.ErrorText, "");
    // gtest evaluates the streamed message only when the expectation fails, so front() is reached
    // only when the vector is not empty.
    EXPECT_TRUE(run.ErrorBoxes.empty()) << run.ErrorBoxes.front();
    for (const auto& line : run.Log) {
      // A profile option the library does not know fails the row: such an option would have no
      // effect on the file.
      EXPECT_EQ(line.find("is not known to this media library"), std::string::npos) << line;
      EXPECT_EQ(line.find("has no equivalent in this media library"), std::string::npos) << line;
    }
    std::vector<std::string> substitutions;
    for (const auto& line : run.Log)
      if (line.find("is not in this media library") != std::string::npos) substitutions.push_back(line);
    // The row's Substitute decides whether a substitution line is forbidden or exactly one is
    // required.
    const std::string missing = GetParam().Substitute;
    if (missing.empty()) {
      EXPECT_TRUE(substitutions.empty()) << substitutions.front();
      return;
    }
    // ASSERT rather than EXPECT, so that substitutions[0] is never read when the vector is empty.
    ASSERT_EQ(substitutions.size(), 1u) << "one line for the substitute of " << missing;
    EXPECT_NE(substitutions[0].find(missing), std::string::npos) << substitutions[0];
    // Any missing encoder other than libfaac (in this table only libopencore_amrnb) must be
    // reported with "AMR-NB".
    const char* standIn = missing == "libfaac" ? "aac encodes" : "AMR-NB";
    EXPECT_NE(substitutions[0].find(standIn), std::string::npos) << substitutions[0];
  }

  // Shared by the clip check and the tone pass; each of those passes its own source, which
  // supplies the zero defaults.
  void expectAudio(const TProbe& probe, int index, const TSourceClip& source) const {
    const TExpected& e = GetParam();
    EXPECT_EQ(probe.Stream(index, "codec_type"), "audio");
    EXPECT_EQ(probe.Stream(index, "codec_name"), e.Audio);
    // E.g. the pfDv50 row has 0 here and expects DvClip's 48000 Hz.
    EXPECT_EQ(probe.StreamNumber(index, "sample_rate"), e.SampleRate ? e.SampleRate : source.SampleRate);
    EXPECT_EQ(probe.StreamNumber(index, "channels"), e.Channels ? e.Channels : source.Channels);
  }

  static std::unique_ptr<profiles::TAVProfileList> Catalogue;
  TTempDir Dir;
};

// The out-of-class definition the static member needs; it holds null outside the suite.
std::unique_ptr<profiles::TAVProfileList> CatalogueConversionTest::Catalogue;

TEST_P(CatalogueConversionTest, ConvertsAVideoClipIntoTheFileItDescribes) {
  const TExpected& e = GetParam();
  const std::string name = e.Name;
  // DV accepts only 720x576 at 25 fps with 48000 Hz sound unchanged, so both DV rows take that
  // clip.
  const TSourceClip& source = (name == "pfDv" || name == "pfDv50") ? DvClip() : Clip();
  const TConversionResult run = convert(source);
  expectCleanRun(run);
  // Computed before the branch, because the picture count and the stream-rate check both depend on
  // it.
  const AVRational rate = encodedRate(e.Video, source.FrameRate);

  // pfGif's container is "gif", not image2, so it takes the single-file branch below.
  if (std::string(e.Container) == kImages) {
    // The pictures count up from 1 where the name has its number, or after the name.
    const std::vector<std::string> pictures = NumberedPictures(run.Output);
    ASSERT_FALSE(pictures.empty()) << run.Output;
    // Duration is rebuilt as count divided by rate; e.g. 40 pictures at 20 fps give 2.0 s, within
    // 0.5 s of Clip's 2 s.
    const double seconds = pictures.size() * av_q2d(av_inv_q(rate));
    EXPECT_NEAR(seconds, source.Duration, 0.5) << pictures.size() << " pictures";
    const TProbe first(pictures.front());
    ASSERT_TRUE(first.Ok());
    // Picture rows give zero sizes, so each picture must keep the source's width and height.
    ASSERT_EQ(first.StreamCount(), 1);
    EXPECT_EQ(first.Stream(0, "codec_name"), e.Video);
    EXPECT_EQ(first.StreamNumber(0, "width"), source.Width);
    EXPECT_EQ(first.StreamNumber(0, "height"), source.Height);
    if (*e.PixelFormat) {
      EXPECT_EQ(first.Stream(0, "pix_fmt"), e.PixelFormat);
    }
    // Decoding the last picture checks that the sequence was finished, not cut off.
    EXPECT_TRUE(DecodesCleanly(pictures.back()));
    return;
  }

  const TProbe probe(run.Output);
  ASSERT_TRUE(probe.Ok()) << run.Output;
  EXPECT_EQ(probe.Get("format.format_name"), e.Container);
  if (*e.Brand) {
    EXPECT_EQ(probe.Get("format.tags.major_brand"), e.Brand);
  }
  // 0.5 s of slack allows for rate changes and padding at the container's ends.
  EXPECT_NEAR(probe.FormatNumber("duration"), source.Duration, 0.5);

  // StreamOfType returns a negative index when the file has no stream of that type.
  const int video = probe.StreamOfType("video");
  const int audio = probe.StreamOfType("audio");
  if (*e.Video) {
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.Stream(video, "codec_name"), e.Video);
    EXPECT_EQ(probe.StreamNumber(video, "width"), e.Width ? e.Width : source.Width);
    EXPECT_EQ(probe.StreamNumber(video, "height"), e.Height ? e.Height : source.Height);
    if (*e.PixelFormat) {
      EXPECT_EQ(probe.Stream(video, "pix_fmt"), e.PixelFormat);
    }
    // The tolerance is 1% of the expected rate; e.g. 25 fps accepts 24.75 to 25.25.
    EXPECT_NEAR(probe.StreamRate(video), av_q2d(rate), av_q2d(rate) * 0.01)
        << "source " << source.FrameRate.num << "/" << source.FrameRate.den;
  } else {
    // A row with no video must drop the picture, e.g. the MP3 rows converting Clip.
    EXPECT_LT(video, 0);
  }
  if (*e.Audio) {
    ASSERT_GE(audio, 0);
    expectAudio(probe, audio, source);
  } else {
    EXPECT_LT(audio, 0);
  }
  EXPECT_TRUE(DecodesCleanly(run.Output));

  // Audio profiles take sound-only sources too.
  if (!*e.Video) {
    // Only the rows with no video (the MP3 ones) get this second run, with the mono 32000 Hz tone
    // as source.
    const TConversionResult tone = convert(ToneClip());
    expectCleanRun(tone);
    const TProbe toneProbe(tone.Output);
    ASSERT_TRUE(toneProbe.Ok()) << tone.Output;
    // The output must hold one stream, and it must be the audio at index 0.
    EXPECT_EQ(toneProbe.StreamCount(), 1);
    ASSERT_EQ(toneProbe.StreamOfType("audio"), 0);
    // The rows' fixed rate and channel count apply; ToneClip's values are used only where the row
    // has a zero.
    expectAudio(toneProbe, 0, ToneClip());
    EXPECT_NEAR(toneProbe.FormatNumber("duration"), ToneClip().Duration, 0.5);
  }
}

// gtest requires the generated names to be unique and made of letters, digits and underscores,
// which every Name in the table is.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueConversionTest, ::testing::ValuesIn(kCatalogue),
                         [](const ::testing::TestParamInfo<TExpected>& info) { return std::string(info.param.Name); });

TEST(CatalogueTable, CoversEveryCatalogueProfileInListOrder) {
  profiles::TAVProfileList list;
  profiles::BuildCatalogue(list);
  // Comparing the counts first makes the index loop safe and catches a profile the table lacks.
  ASSERT_EQ(list.Count(), static_cast<int>(std::size(kCatalogue)));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Name, kCatalogue[i].Name);
}

}  // namespace
}  // namespace vc::test
