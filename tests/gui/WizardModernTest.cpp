// The wizard with the program's built-in profiles: the Modern category, its facts and the
// frame-size choice that becomes the conversion's fit-within box.
#include <QLabel>

#include "WizardTestSupport.h"
#include "gui/FrameVideoInfo.h"
#include "gui/WizardModernChoice.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/ModernCatalogue.h"
#include "tasks/ConversionSettings.h"

namespace vc::test {
namespace {

class WizardModern : public WizardTestBase {
 protected:
  WizardModern() { profiles::AddModernProfiles(Profiles); }
};

TEST_F(WizardModern, AModernProfileShowsItsFactsAndItsSizeChoiceGoesIntoTheSettings) {
  Open();
  W().SetSourceFile(ClipAs("clip.mkv"));
  EXPECT_EQ(W().cbbCategory->itemText(W().cbbCategory->count() - 1), "Modern");
  // A profile of the first system's catalogue shows its facts in the profile frame only.
  EXPECT_FALSE(W().ModernChoice->isVisible());

  SelectCategory("Modern");
  SelectProfile("MP4 H.265 (quality)");
  ASSERT_TRUE(W().ModernChoice->isVisible());
  EXPECT_EQ(W().ModernChoice->lblFacts->text().toStdString(),
            "H.265 constant quality CRF 26 (10-bit from deeper sources), AAC 160 kbit/s, MP4");
  std::vector<std::string> sizes;
  for (int i = 0; i < W().ModernChoice->cbbFitSize->count(); ++i)
    sizes.push_back(W().ModernChoice->cbbFitSize->itemText(i).toStdString());
  EXPECT_EQ(sizes, (std::vector<std::string>{"Source", "2160p", "1080p", "720p", "480p"}));
  EXPECT_EQ(W().ModernChoice->cbbFitSize->currentText(), "Source");
  W().ModernChoice->cbbFitSize->setCurrentIndex(W().ModernChoice->cbbFitSize->findText("720p"));
  EXPECT_EQ(Target(), InOutput("clip.mp4"));

  auto settings = W().GetConversionSettings();
  EXPECT_EQ(settings->Profile, "MP4 H.265 (quality)");
  EXPECT_EQ(settings->ConvertOptions.VideoOptions.MaxFrameWidth, 1280);
  EXPECT_EQ(settings->ConvertOptions.VideoOptions.MaxFrameHeight, 720);
  EXPECT_EQ(settings->ConvertOptions.VideoOptions.EncoderVideoCodecName, "libx265");

  // A remux has no size to choose: the choice stays shown but gives no box.
  SelectProfile("MKV Same as source (remux)");
  EXPECT_TRUE(W().ModernChoice->isVisible());
  EXPECT_FALSE(W().ModernChoice->cbbFitSize->isEnabled());
  settings = W().GetConversionSettings();
  EXPECT_EQ(settings->ConvertOptions.VideoOptions.MaxFrameWidth, 0);
  EXPECT_TRUE(settings->ConvertOptions.VideoOptions.VideoStreamCopy);

  // Back to a video profile, the size chosen before is still chosen.
  SelectProfile("WebM VP9 + Opus");
  EXPECT_EQ(W().ModernChoice->cbbFitSize->currentText(), "720p");
  SelectCategory("Audio");
  EXPECT_FALSE(W().ModernChoice->isVisible());
  EXPECT_EQ(W().GetConversionSettings()->ConvertOptions.VideoOptions.MaxFrameWidth, 0);
}

// A user's profile with today's encoders names them in the profile frame as the editor offers them.
TEST_F(WizardModern, AUserProfileWithTodaysEncodersShowsTheirNames) {
  auto mine = std::make_unique<profiles::TAVCustomVideoProfile>();
  mine->Description = "Mine";
  mine->Category = "Video";
  mine->VideoEncoder = profiles::TCustomVideoEncoder::HEVC;
  mine->AudioEncoder = profiles::TCustomAudioEncoder::OPUS;
  Profiles.Add(std::move(mine));
  Open();
  SelectCategory("Video");
  SelectProfile("Mine");
  EXPECT_EQ(W().FrameVideoInfoDst->lblVEncoder->text().toStdString(), "H265");
  EXPECT_EQ(W().FrameVideoInfoDst->lblAudioEncoder->text().toStdString(), "OPUS");
  EXPECT_FALSE(W().ModernChoice->isVisible());
}

}  // namespace
}  // namespace vc::test
