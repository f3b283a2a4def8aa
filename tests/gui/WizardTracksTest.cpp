// The wizard's track choice: the source's audio and subtitle tracks listed with their facts, the
// default track preselected, and the chosen tracks in the converted file, through the main window
// and the real engine.
#include <QComboBox>

#include "DesktopFixture.h"
#include "WizardTestSupport.h"
#include "gui/WizardTrackChoice.h"
#include "support/Fixtures.h"
#include "support/Probe.h"

namespace vc::test {
namespace {

class WizardTracks : public DesktopTest {
 protected:
  void SetUp() override {
    OutputFolder = Env.File("out");
    tasks::Configuration().OutputFolder = OutputFolder;
  }
  // Opens the wizard from the main window on source and runs drive on it; returns once the
  // conversion it admitted (if any) has left the queue.
  void Open(const std::string& source, const std::function<void(gui::TFormNewConversion&)>& drive) {
    bool driven = false;
    OnNextModal([&](QWidget* dialog) {
      auto* wizard = dynamic_cast<gui::TFormNewConversion*>(dialog);
      ASSERT_TRUE(wizard);
      drive(*wizard);
      driven = true;
      if (wizard->isVisible()) wizard->btnCancel->click();
    });
    Form().NewConversion(source);
    ASSERT_TRUE(driven);
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
    EXPECT_TRUE(Env.Prompts.Errors.empty()) << Env.Prompts.Errors.front();
  }
  static QStringList items(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
    return texts;
  }
  std::string OutputFolder;
};

TEST_F(WizardTracks, TheChosenAudioTrackAndKeptSubtitlesReachTheFile) {
  Start();
  Open(MultiTrackClip(), [&](gui::TFormNewConversion& w) {
    gui::TWizardTrackChoice& tracks = *w.TrackChoice;
    ASSERT_TRUE(tracks.isVisibleTo(&w));
    EXPECT_EQ(items(*tracks.cbbAudioTrack),
              (QStringList{"1: ger, ac3, 6 channels, Surround (default)", "2: eng, aac, 2 channels, Stereo"}));
    EXPECT_EQ(tracks.cbbAudioTrack->currentIndex(), 0);
    EXPECT_EQ(items(*tracks.cbbSubtitleTrack), QStringList{"1: fra, subrip"});
    EXPECT_FALSE(tracks.Choice().SubtitleTrack);

    w.cbbCategory->setCurrentIndex(w.cbbCategory->findText("Video"));
    w.cbbProfile->setCurrentIndex(w.cbbProfile->findText("Matroska Video"));
    tracks.cbbAudioTrack->setCurrentIndex(1);
    tracks.cbbSubtitleUse->setCurrentIndex(static_cast<int>(tasks::TSubtitleUse::Keep));
    ASSERT_TRUE(PumpUntil([&] { return w.btnFinish->isEnabled(); }));
    w.btnFinish->click();
  });
  const TProbe out(OutputFolder + "/tracks.mkv");
  ASSERT_TRUE(out.Ok());
  EXPECT_EQ(out.Stream(out.StreamOfType("audio"), "tags.language"), "eng");
  EXPECT_EQ(out.Stream(out.StreamOfType("audio"), "tags.title"), "Stereo");
  EXPECT_EQ(out.Stream(out.StreamOfType("subtitle"), "codec_name"), "subrip");
}

TEST_F(WizardTracks, ASourceWithOneAudioTrackAndNoSubtitlesHasNothingToChoose) {
  Start();
  Open(SmallClip(), [&](gui::TFormNewConversion& w) {
    EXPECT_FALSE(w.TrackChoice->isVisibleTo(&w));
    EXPECT_FALSE(w.TrackChoice->Choice().Given());
    // The choice follows the source.
    w.SetSourceFile(MultiTrackClip());
    EXPECT_TRUE(w.TrackChoice->isVisibleTo(&w));
    EXPECT_EQ(w.TrackChoice->Choice().AudioTrack, 1);
  });
}

}  // namespace
}  // namespace vc::test
