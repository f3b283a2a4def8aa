// The Modern category beside the first system's catalogue: its profiles, what each sets, and the
// size choices.
#include "profiles/ModernCatalogue.h"

#include <gtest/gtest.h>

#include "engine/AVConvertOptions.h"
#include "profiles/AVModernProfile.h"
#include "profiles/FitSizes.h"
#include "profiles/ProfileCatalogue.h"
#include "profiles/ProfileFile.h"
#include "support/TestSupport.h"

namespace vc::profiles {
namespace {

// The eleven Modern descriptions, in the order the catalogue must list them.
const std::vector<std::string> kModern = {
    "MP4 H.264 (quality)",        "MP4 H.265 (quality)",        "MKV H.265 (quality)", "MKV AV1 (quality)",
    "WebM VP9 + Opus",            "MP4 Same as source (remux)", "MKV Same as source (remux)",
    "M4A Audio (AAC 256)",        "Opus Audio (160)",           "FLAC Audio (lossless)", "WAV Audio (PCM 16-bit)"};

TEST(ModernCatalogue, ComesAfterTheFirstSystemsCatalogueAndSurvivesTheProfileFile) {
  TAVProfileList list;
  BuildBuiltInProfiles(list);
  // The Modern category must be the thirteenth, at index 12, after the twelve earlier categories.
  ASSERT_EQ(list.Categories.Count(), 13);
  EXPECT_EQ(list.Categories[12], "Modern");
  std::vector<std::string> modern;
  for (const auto* p : list.ProfilesOfCategory("Modern")) {
    modern.push_back(p->Description);
    EXPECT_EQ(p->ClassName(), "TAVModernProfile");
    EXPECT_FALSE(p->IsCustom()) << p->Description;
  }
  EXPECT_EQ(modern, kModern);
  // The other 56 built-in profiles plus the 11 Modern ones.
  EXPECT_EQ(list.Count(), 56 + 11);

  // The user's profile file replaces the custom profiles only; Modern ones are never written to it.
  test::TTempDir dir;
  // The saved file must hold no "Modern" text at all. Loading it back must leave exactly the 11
  // Modern profiles, neither dropped nor doubled.
  SaveProfiles(list, dir.File("p.ini"));
  EXPECT_EQ(test::ReadFile(dir.File("p.ini")).find("Modern"), std::string::npos);
  LoadProfiles(list, dir.File("p.ini"));
  EXPECT_EQ(list.ProfilesOfCategory("Modern").size(), 11u);
}

// What each profile hands the engine; the catalogue suite shows what the files then hold.
TEST(ModernCatalogue, ProfilesSetTheirEncodersThroughCodecOptionLines) {
  // One row per Modern profile, giving what Apply must put into a fresh options object. KeepTracks
  // is compared as a raw number.
  struct TCase {
    const char* Description;
    const char* Format;
    const char* Video;  // encoder; "copy"; "" for none
    const char* Audio;
    int32_t AudioBitrate;  // bit/s
    bool HighBitDepth;
    int32_t KeepTracks;
    std::vector<std::string> Lines;  // CodecOptions, in order
  };
  const TCase cases[] = {
      {"MP4 H.264 (quality)", "mp4", "libx264", "aac", 160000, false, 0,
       {"crf=22", "preset=medium", "movflags=+faststart"}},
      {"MP4 H.265 (quality)", "mp4", "libx265", "aac", 160000, true, 0,
       {"crf=26", "preset=medium", "x265-params=log-level=warning", "tag:v=hvc1", "movflags=+faststart"}},
      {"MKV H.265 (quality)", "matroska", "libx265", "libopus", 128000, true, 1,
       {"crf=26", "preset=medium", "x265-params=log-level=warning"}},
      {"MKV AV1 (quality)", "matroska", "libsvtav1", "libopus", 128000, true, 0, {"crf=32", "preset=8"}},
      {"WebM VP9 + Opus", "webm", "libvpx-vp9", "libopus", 128000, false, 0, {"crf=32", "b:v=0", "row-mt=1"}},
      {"MP4 Same as source (remux)", "mp4", "copy", "copy", 0, false, 2, {"movflags=+faststart"}},
      {"MKV Same as source (remux)", "matroska", "copy", "copy", 0, false, 2, {}},
      {"M4A Audio (AAC 256)", "ipod", "", "aac", 256000, false, 0, {"movflags=+faststart"}},
      {"Opus Audio (160)", "opus", "", "libopus", 160000, false, 0, {}},
      {"FLAC Audio (lossless)", "flac", "", "flac", 0, false, 0, {}},
      {"WAV Audio (PCM 16-bit)", "wav", "", "pcm_s16le", 0, false, 0, {}},
  };
  TAVProfileList list;
  AddModernProfiles(list);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Description);
    // Linear search by description; if no profile matches, the ASSERT ends this case.
    const TAVProfile* profile = nullptr;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i).Description == c.Description) profile = &list.Items(i);
    ASSERT_NE(profile, nullptr);
    engine::TAVConvertOptions o;
    // Apply fills a fresh options object, so every field checked below starts from its default.
    ASSERT_TRUE(profile->Apply(o));
    EXPECT_EQ(o.OutputFormat, c.Format);
    const std::string video = c.Video;
    // An empty Video means the profile disables video instead of naming an encoder. "copy" means
    // stream copy, and then no encoder name is checked.
    EXPECT_EQ(o.VideoOptions.VideoDisable, video.empty());
    EXPECT_EQ(o.VideoOptions.VideoStreamCopy, video == "copy");
    if (!video.empty() && video != "copy") {
      EXPECT_EQ(o.VideoOptions.EncoderVideoCodecName, video);
    }
    // No Modern profile sets a video bit rate; the video encoders get their settings from the crf
    // and other codec option lines.
    EXPECT_EQ(o.VideoOptions.Bitrate, 0);
    EXPECT_EQ(o.VideoOptions.KeepHighBitDepth, c.HighBitDepth);
    const std::string audio = c.Audio;
    EXPECT_EQ(o.AudioOptions.AudioStreamCopy, audio == "copy");
    if (audio != "copy") {
      EXPECT_EQ(o.AudioOptions.EncoderAudioCodecName, audio);
    }
    EXPECT_EQ(o.AudioOptions.Bitrate, c.AudioBitrate);
    EXPECT_EQ(o.KeepTracks, c.KeepTracks);
    // The lines must match exactly and in order. For example, MP4 H.265 adds tag:v=hvc1 before
    // movflags=+faststart.
    EXPECT_EQ(o.CodecOptions.Lines(), c.Lines);
    // A size choice is offered only by profiles that encode video, not by the remux or audio-only
    // ones.
    EXPECT_EQ(dynamic_cast<const TAVModernProfile&>(*profile).OffersSizeChoice(), !video.empty() && video != "copy");
  }
}

TEST(FitSizes, NamesBoxesAndTheirWayIntoTheOptions) {
  struct TCase {
    const char* Name;
    int32_t Width, Height;  // pixels
  };
  // "Source" means no box, so width and height are 0. "1080P" with a capital P is accepted as
  // 1920x1080.
  const TCase cases[] = {{"Source", 0, 0}, {"2160p", 3840, 2160}, {"1080P", 1920, 1080}, {"720p", 1280, 720},
                         {"480p", 854, 480}};
  for (const auto& c : cases) {
    const auto size = FitSizeByName(c.Name);
    ASSERT_TRUE(size) << c.Name;
    engine::TAVConvertOptions o;
    o.VideoOptions.MaxFrameWidth = 7;  // a box from before is replaced, "Source" clears it
    ApplyFitSize(o, *size);
    EXPECT_EQ(o.VideoOptions.MaxFrameWidth, c.Width) << c.Name;
    EXPECT_EQ(o.VideoOptions.MaxFrameHeight, c.Height) << c.Name;
    // FitSizeOf reads the box back from the options and must return the same choice, so name,
    // options and choice round-trip.
    EXPECT_EQ(FitSizeOf(o), *size) << c.Name;
  }
  // A bare number without the p, and an empty name, are both rejected.
  EXPECT_FALSE(FitSizeByName("1080"));
  EXPECT_FALSE(FitSizeByName(""));
}

}  // namespace
}  // namespace vc::profiles
