// The conversion composer: one request in, the settings the wizard's finish and velocast-cli
// convert both run.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "support/DvdFixture.h"
#include "support/Fixtures.h"
#include "media/DvdSources.h"
#include "media/StreamProtocol.h"
#include "media/FilterJoin.h"
#include "media/StreamTable.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionComposer.h"

using namespace vc;

namespace {

// Searches by Description and returns a reference into list, so list must outlive the result. An
// absent profile throws, so a renamed catalogue entry fails the test at once.
const profiles::TAVProfile& catalogueProfile(const profiles::TAVProfileList& list, const std::string& description) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).Description == description) return list.Items(i);
  throw std::runtime_error("no profile " + description);
}

}  // namespace

TEST(ConversionComposerTest, AFileRequestBecomesTheProfilesOptionsWithTheUsersChoices) {
  profiles::TAVProfileList list;
  profiles::BuildCatalogue(list);
  const profiles::TAVProfile& profile = catalogueProfile(list, "Matroska Video");
  tasks::TAVConfiguration configuration;
  // This value reaches the options unless the request sets its own ThreadCount.
  configuration.PerformanceOptions.ThreadCount = 3;

  tasks::TConversionRequest request;
  request.SourceFile = "/media/clip.avi";
  request.Profile = &profile;
  request.TargetFile = "/out/clip.mkv";
  request.CategoryId = 4;
  request.VideoFilters = "vflip";
  auto plain = tasks::ComposeConversion(request, configuration);
  EXPECT_EQ(plain->SourceFile, "/media/clip.avi");
  EXPECT_EQ(plain->SourceType, tasks::TAVSourceType::stFile);
  EXPECT_EQ(plain->TargetFile, "/out/clip.mkv");
  EXPECT_EQ(plain->Profile, "Matroska Video");
  EXPECT_EQ(plain->CategoryId, 4);
  EXPECT_EQ(plain->DvdTitle, 0);
  engine::TAVConvertOptions expected;
  // The expected options come from applying the same profile to default options; only a few fields
  // are compared.
  profile.Apply(expected);
  const engine::TAVConvertOptions& options = plain->ConvertOptions;
  EXPECT_EQ(options.OutputFormat, expected.OutputFormat);
  EXPECT_EQ(options.VideoOptions.EncoderVideoCodecName, expected.VideoOptions.EncoderVideoCodecName);
  EXPECT_EQ(options.FilterOptions.VideoFilters, "vflip");  // set before the profile, kept by it
  EXPECT_EQ(options.ThreadCount, 3);                        // from the configuration it was given
  EXPECT_EQ(options.InputFormat, "");
  EXPECT_EQ(options.StartTime, 0);
  // Without a range, StartTime is 0 and RecordingTime is INT64_MAX.
  EXPECT_EQ(options.RecordingTime, INT64_MAX);

  // The terminal's overrides and a marked range, in microseconds.
  request.ThreadCount = 2;
  request.InputFormat = "avi";
  request.StartSeconds = 1.5;
  request.EndSeconds = 4;
  auto chosen = tasks::ComposeConversion(request, configuration);
  EXPECT_EQ(chosen->ConvertOptions.ThreadCount, 2);
  EXPECT_EQ(chosen->ConvertOptions.InputFormat, "avi");
  EXPECT_EQ(chosen->ConvertOptions.StartTime, 1500000);
  // RecordingTime is a length, not an end time: (4 − 1.5) s × 1,000,000 = 2,500,000 µs.
  EXPECT_EQ(chosen->ConvertOptions.RecordingTime, 2500000);
}

TEST(ConversionComposerTest, ADvdTitleFillsTheDvdFieldsAndOpensItsTitleStreamOnce) {
  const test::TDvdFixture& dvd = test::DvdFixture();
  const auto source = media::DvdSourceFromPath(dvd.Folder);
  ASSERT_TRUE(source);
  const auto titles = media::ListDvdTitles(source->Path);
  ASSERT_FALSE(titles.empty());
  profiles::TAVProfileList list;
  profiles::BuildCatalogue(list);

  tasks::TConversionRequest request;
  // Because Dvd is set, this path is replaced by a stream URL (checked below).
  request.SourceFile = "/ignored.avi";
  request.Dvd = tasks::TDvdTitleChoice{.Source = *source, .Title = titles[0], .Angle = 1, .FirstChapter = 2,
                                       .LastChapter = 3};
  request.Profile = &catalogueProfile(list, "Matroska Video");
  // DvdTargetName gives the name that ReplaceExtension turns into Label_Number.mkv, as checked
  // below.
  request.TargetFile = tasks::ReplaceExtension(tasks::DvdTargetName(*request.Dvd), ".mkv");
  auto settings = tasks::ComposeConversion(request, tasks::TAVConfiguration());
  EXPECT_EQ(settings->SourceType, tasks::TAVSourceType::stDvd);
  EXPECT_EQ(settings->DvdDriver, source->Path);
  EXPECT_EQ(settings->DvdVolume, source->Label);
  EXPECT_EQ(settings->DvdTitle, titles[0].Number);
  EXPECT_EQ(settings->DvdChapter, 2);
  EXPECT_EQ(settings->DvdThrough, 3);
  EXPECT_EQ(settings->DvdAngle, 1);
  EXPECT_EQ(settings->TargetFile, source->Label + "_" + std::to_string(titles[0].Number) + ".mkv");
  // Composing registers a live stream entry for the title. The test discards it so the entry does
  // not outlive the test.
  const int32_t stream = media::ParseStreamUrl(settings->SourceFile);
  ASSERT_GT(stream, 0) << settings->SourceFile;
  EXPECT_TRUE(media::StreamTable().IsLive(stream));
  media::DiscardUnopenedStream(settings->SourceFile);
  EXPECT_FALSE(media::StreamTable().IsLive(stream));
}

TEST(ConversionComposerTest, TheTrackChoiceBecomesOptionsStoredOnlyWhenMade) {
  profiles::TAVProfileList list;
  profiles::BuildCatalogue(list);
  tasks::TConversionRequest request;
  const std::string clip = test::MultiTrackClip();  // two audio tracks and a SubRip track
  request.SourceFile = clip;
  request.Profile = &catalogueProfile(list, "Matroska Video");
  request.TargetFile = "/out/film.mkv";
  request.VideoFilters = "vflip";
  const tasks::TAVConfiguration configuration;

  // No choice: the profile's options, and nothing new in the stored form.
  auto plain = tasks::ComposeConversion(request, configuration);
  EXPECT_TRUE(plain->ConvertOptions.SubtitleOptions.SubtitleDisable);  // as the catalogue has it
  // Without a track choice, none of these elements appears in the stored form.
  for (const char* name : {"AudioTrack", "SubtitleTrack", "KeepTracks"})
    EXPECT_EQ(plain->ToXml().find(name), std::string::npos) << name;

  // The second audio track and the first subtitle track kept; read back from the stored form.
  request.Tracks = {.AudioTrack = 2, .Subtitles = tasks::TSubtitleUse::Keep, .SubtitleTrack = 0};
  auto kept = tasks::ComposeConversion(request, configuration);
  tasks::TConversionSettings stored;
  // The settings pass through ToXml and FromXml, so the check covers the stored form. Keeping
  // SubtitleTrack 0 reads back as 1, and AudioTrack 2 stays 2.
  stored.FromXml(kept->ToXml());
  EXPECT_EQ(stored.ConvertOptions.AudioTrack, 2);
  EXPECT_EQ(stored.ConvertOptions.SubtitleTrack, 1);
  EXPECT_FALSE(stored.ConvertOptions.SubtitleOptions.SubtitleDisable);
  EXPECT_EQ(stored.ConvertOptions.FilterOptions.VideoFilters, "vflip");

  // Burned in: the subtitle filter reads the source's track after the user's filters; no stream.
  request.Tracks = {.AudioTrack = 0, .Subtitles = tasks::TSubtitleUse::Burn, .SubtitleTrack = 1};
  auto burned = tasks::ComposeConversion(request, configuration);
  const auto items = media::SplitFilterJoin(burned->ConvertOptions.FilterOptions.VideoFilters);
  ASSERT_TRUE(items);
  // The ass filter is appended after the user's "vflip" in the joined filter text. It names the
  // source file and track 1.
  EXPECT_EQ(*items, (std::vector<std::string>{"vflip", "ass=filename$" + clip + "#font$#color$0xFFFFFF00#track$1"}));
  EXPECT_TRUE(burned->ConvertOptions.SubtitleOptions.SubtitleDisable);
  // Burning turns off the subtitle stream, so SubtitleTrack stays 0.
  EXPECT_EQ(burned->ConvertOptions.SubtitleTrack, 0);
  EXPECT_EQ(burned->ConvertOptions.AudioTrack, 0);

  request.Tracks = {.AudioTrack = 0, .Subtitles = tasks::TSubtitleUse::LeaveOut, .SubtitleTrack = 0};
  // LeaveOut also disables subtitles.
  EXPECT_TRUE(tasks::ComposeConversion(request, configuration)->ConvertOptions.SubtitleOptions.SubtitleDisable);

  // A track the source lacks is refused before anything runs.
  request.Tracks = {.AudioTrack = 0, .Subtitles = tasks::TSubtitleUse::Burn, .SubtitleTrack = 2};
  try {
    tasks::ComposeConversion(request, configuration);
    ADD_FAILURE() << "a missing track was burned";
  } catch (const base::EVelocastError& e) {
    // The clip has one subtitle track, so track 2 is refused while track 1 was burned above.
    EXPECT_EQ(std::string(e.what()), clip + " has no subtitle track 2: it has 1");
  }

  // A DVD title has no file a filter could read its subtitles from.
  tasks::TDvdTitleChoice dvd;
  // A default TDvdTitleChoice is enough: with Dvd set, burning throws even for track 1, which the
  // file case accepted.
  request.Dvd = dvd;
  request.Tracks = {.AudioTrack = 0, .Subtitles = tasks::TSubtitleUse::Burn, .SubtitleTrack = 1};
  EXPECT_THROW(tasks::ComposeConversion(request, configuration), base::EVelocastError);
}
