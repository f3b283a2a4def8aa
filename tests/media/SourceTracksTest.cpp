// The tracks of a media file as the user chooses among them.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "media/SourceTracks.h"
#include "support/Fixtures.h"

using namespace vc;

// Numbers count from 1 within each kind, so the single subtitle track is 1 whatever the audio
// tracks are.
TEST(SourceTracksTest, TracksAreNumberedWithinTheirKindWithTheirFacts) {
  const media::TSourceTracks tracks = media::ListSourceTracks(test::MultiTrackClip());
  ASSERT_EQ(tracks.Audio.size(), 2u);
  ASSERT_EQ(tracks.Subtitles.size(), 1u);
  const media::TSourceTrack& second = tracks.Audio[1];
  EXPECT_EQ(second.Number, 2);
  EXPECT_EQ(second.Language, "eng");
  EXPECT_EQ(second.Codec, "aac");
  EXPECT_EQ(second.Channels, 2);
  EXPECT_EQ(second.Title, "Stereo");
  EXPECT_FALSE(second.Default);
  EXPECT_EQ(tracks.Audio[0].Channels, 6);
  // The fixture marks its first audio track as default.
  EXPECT_EQ(media::DefaultTrackNumber(tracks.Audio), 1);
  EXPECT_EQ(tracks.Subtitles[0].Number, 1);
  EXPECT_TRUE(tracks.Subtitles[0].Text);
  EXPECT_EQ(tracks.Subtitles[0].Language, "fra");

  // Without a default mark the first track plays; without tracks there is none.
  std::vector<media::TSourceTrack> unmarked = tracks.Audio;
  unmarked[0].Default = false;
  // With no track marked, the first track's number is returned.
  EXPECT_EQ(media::DefaultTrackNumber(unmarked), 1);
  unmarked[1].Default = true;
  EXPECT_EQ(media::DefaultTrackNumber(unmarked), 2);
  // An empty list gives 0, a number no track takes since numbering starts at 1.
  EXPECT_EQ(media::DefaultTrackNumber({}), 0);
}

TEST(SourceTracksTest, AFileThatCannotBeReadIsNamed) {
  try {
    media::ListSourceTracks("/no/such/film.mkv");
    ADD_FAILURE() << "no error";
  } catch (const base::EVelocastError& e) {
    // The message names the path and ends with the system's error text.
    EXPECT_EQ(std::string(e.what()), "Cannot read the tracks of /no/such/film.mkv: No such file or directory");
  }
}
