// velocast-cli convert with a chosen audio track and subtitles kept or burned in, on a source
// with two audio tracks and a SubRip track; the chosen tracks survive the queue's stored row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestHome.h"
#include "support/Decode.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;

namespace {

// Matroska with H.264 and MP3 stereo: both source tracks come out stereo, so the tone tells them apart.
const std::string kProfile = "'Matroska Video'";

// Hz: the frequency of the file's first audio track, from its zero crossings.
double toneOf(const std::string& file) {
  const std::string bytes = DecodeRaw(file, "-map 0:a:0 -ac 1 -f s16le -acodec pcm_s16le");
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const std::string rate = TProbe(file).Stream(TProbe(file).StreamOfType("audio"), "sample_rate");
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  return samples.empty() ? 0 : crossings / 2.0 / (static_cast<double>(samples.size()) / std::stod(rate));
}

class CliTracksTest : public TCliTestHome {};

}  // namespace

TEST_F(CliTracksTest, TheChosenAudioTrackAndKeptSubtitlesAreWrittenAndStoredWithTheTask) {
  const std::string clip = MultiTrackClip();
  const std::string target = root.Path() + "/second.mkv";
  std::string out;
  ASSERT_EQ(cli("convert --profile " + kProfile + " --audio-track 2 --subtitles-track 1 '" + clip + "' -o '" + target + "'",
                &out),
            0)
      << out;
  const TProbe probe(target);
  const int audio = probe.StreamOfType("audio");
  ASSERT_GE(audio, 0);
  EXPECT_EQ(probe.Stream(audio, "tags.language"), "eng");
  EXPECT_EQ(probe.Stream(audio, "tags.title"), "Stereo");
  EXPECT_NEAR(toneOf(target), 880, 20);
  const int subtitle = probe.StreamOfType("subtitle");
  ASSERT_GE(subtitle, 0);
  EXPECT_EQ(probe.Stream(subtitle, "codec_name"), "subrip");
  EXPECT_EQ(probe.Stream(subtitle, "tags.language"), "fra");

  // The queue's row holds the choice: its settings, run again into another file, give the same tracks.
  std::string xml = sql("select ConvertSettings from Conversions");
  ASSERT_NE(xml.find(target), std::string::npos) << xml;
  const std::string again = root.Path() + "/again.mkv";
  xml.replace(xml.find(target), target.size(), again);
  const std::string stored = root.Path() + "/stored.xml";
  std::ofstream(stored) << xml;
  ASSERT_EQ(cli("run '" + stored + "'", &out), 0) << out;
  const TProbe rerun(again);
  EXPECT_EQ(rerun.Stream(rerun.StreamOfType("audio"), "tags.language"), "eng");
  EXPECT_NEAR(toneOf(again), 880, 20);
  EXPECT_EQ(rerun.Stream(rerun.StreamOfType("subtitle"), "codec_name"), "subrip");

  // Without a choice the profile leaves subtitles out and the source's default track plays.
  const std::string plain = root.Path() + "/plain.mkv";
  ASSERT_EQ(cli("convert --profile " + kProfile + " '" + clip + "' -o '" + plain + "'", &out), 0) << out;
  EXPECT_EQ(TProbe(plain).StreamOfType("subtitle"), -1);
  EXPECT_NEAR(toneOf(plain), 440, 20);
}

TEST_F(CliTracksTest, BurnedSubtitlesArePixelsOfThePicture) {
  const std::string clip = MultiTrackClip();
  const std::string burned = root.Path() + "/burned.mkv";
  const std::string plain = root.Path() + "/plain.mkv";
  std::string out;
  ASSERT_EQ(cli("convert --profile " + kProfile + " --burn-subtitles 1 '" + clip + "' -o '" + burned + "'", &out), 0)
      << out;
  ASSERT_EQ(cli("convert --profile " + kProfile + " '" + clip + "' -o '" + plain + "'", &out), 0) << out;
  EXPECT_EQ(TProbe(burned).StreamOfType("subtitle"), -1);
  // Pixels far apart between the two pictures at a time, in 320x240 RGB24.
  auto differing = [&](double seconds) {
    const std::string options = "-ss " + std::to_string(seconds) + " -frames:v 1 -f rawvideo -pix_fmt rgb24";
    const std::string a = DecodeRaw(burned, options), b = DecodeRaw(plain, options);
    EXPECT_EQ(a.size(), 320u * 240 * 3);
    EXPECT_EQ(b.size(), a.size());
    int count = 0;
    for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3) {
      int distance = 0;
      for (size_t c = 0; c < 3; ++c)
        distance += std::abs(static_cast<uint8_t>(a[i + c]) - static_cast<uint8_t>(b[i + c]));
      count += distance > 150;
    }
    return count;
  };
  EXPECT_GT(differing(1.5), 100) << "\"Hello there\" is on the picture from 0.5 s to 2.5 s";
  EXPECT_LT(differing(2.8), 10) << "and gone between the lines";
}

TEST_F(CliTracksTest, TrackOptionsAreCheckedAndAMissingTrackNamed) {
  const std::string clip = MultiTrackClip();
  std::string out;
  EXPECT_EQ(cli("convert --profile " + kProfile + " --subtitles-track 1 --burn-subtitles 1 '" + clip + "'", &out), 2);
  EXPECT_NE(out.find("--subtitles-track and --burn-subtitles exclude each other"), std::string::npos) << out;
  EXPECT_EQ(cli("convert --profile " + kProfile + " --audio-track 0 '" + clip + "'", &out), 2) << out;
  const std::string target = root.Path() + "/missing.mkv";
  EXPECT_EQ(cli("convert --profile " + kProfile + " --audio-track 3 '" + clip + "' -o '" + target + "'", &out), 1);
  EXPECT_NE(out.find(clip + " has no audio track 3: it has 2"), std::string::npos) << out;
  ASSERT_EQ(cli("convert --help", &out), 0);
  EXPECT_NE(out.find("--audio-track N"), std::string::npos) << out;
  EXPECT_NE(out.find("counted from 1"), std::string::npos) << out;
}
