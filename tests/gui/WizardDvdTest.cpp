// The wizard's "Dvd" tab on DVD-Video folders and images made for the tests: scanning a source,
// the proposed target, what a title's settings hold, sources that cannot be read, and the title
// streams the wizard makes.
#include <QApplication>
#include <QTabWidget>

#include "WizardTestSupport.h"
#include "gui/FramePreview.h"
#include "preview/AVPlayer.h"
#include "base/Errors.h"
#include "media/InputOpener.h"
#include "media/MediaLibrary.h"
#include "media/StreamProtocol.h"
#include "media/StreamTable.h"
#include "support/DvdFixture.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

class WizardDvd : public WizardTestBase {
 protected:
  // The wizard on its "Dvd" tab with the source at path opened through the folder chooser.
  void OpenDvd(const std::string& path) {
    if (!FForm) Open();
    W().tabSource->setCurrentWidget(W().tsDvd);
    OpenSource(path);
  }
  void OpenSource(const std::string& path, bool isoImage = false) {
    DvdAnswer = path;
    W().tsDvd->findChild<QAction*>(isoImage ? "actOpenDvdImage" : "actOpenDvdFolder")->trigger();
  }
  std::vector<std::string> TitleCaptions() {
    std::vector<std::string> captions;
    for (int i = 0; i < W().tsDvd->cbbTitle->count(); ++i)
      captions.push_back(W().tsDvd->cbbTitle->itemText(i).toStdString());
    return captions;
  }
  // A folder named name that holds the VIDEO_TS of folder.
  std::string DiscNamed(const std::string& name, const std::string& folder) {
    const std::string disc = Env.File(name);
    fs::create_directories(disc);
    fs::create_directory_symlink(fs::path(folder) / "VIDEO_TS", fs::path(disc) / "VIDEO_TS");
    return disc;
  }
  static int32_t StreamNumber(const std::string& url) { return media::ParseStreamUrl(url); }

  media::TMediaLibraryUse Library;  // registers the "stream:" input
};

TEST_F(WizardDvd, ATitleOfADiscProposesItsVolumeAndTitleNumberWithTheProfileExtension) {
  const std::string movie = DiscNamed("movie", DvdFixture().StillFolder);
  OpenDvd(movie);
  ASSERT_TRUE(Env.Prompts.Errors.empty()) << Env.Prompts.Errors.front();
  EXPECT_EQ(W().tsDvd->FCbbDvd->currentText().toStdString(), movie + ": [movie]");
  std::vector<std::string> expected;
  for (const media::TDvdTitle& title : media::ListDvdTitles(movie)) expected.push_back(media::DvdTitleCaption(title));
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(TitleCaptions(), expected);
  EXPECT_EQ(W().tsDvd->cbbTitle->currentIndex(), 0);
  EXPECT_EQ(Target(), InOutput("movie_1.3gp"));

  W().tsDvd->cbbTitle->setCurrentIndex(2);
  EXPECT_EQ(Target(), InOutput("movie_3.3gp"));
  EXPECT_EQ(W().tsDvd->cbbAngle->currentText(), "1");
  EXPECT_EQ(W().tsDvd->cbbChapter->currentText(), "1");
  EXPECT_EQ(W().tsDvd->cbbThrough->currentText().toInt(), W().tsDvd->cbbThrough->count());
  EXPECT_TRUE(FinishEnabled());

  // The title's settings name the disc, and their source is a title stream waiting to be opened.
  Click(W().btnFinish);
  auto settings = W().TakeResult();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->SourceType, tasks::TAVSourceType::stDvd);
  EXPECT_EQ(settings->DvdDriver, movie);
  EXPECT_EQ(settings->DvdVolume, "movie");
  EXPECT_EQ(settings->DvdTitle, 3);
  EXPECT_EQ(settings->DvdChapter, 1);
  EXPECT_EQ(settings->DvdThrough, W().tsDvd->cbbThrough->count());
  EXPECT_EQ(settings->DvdAngle, 1);
  EXPECT_EQ(settings->TargetFile, InOutput("movie_3.3gp"));
  FForm.reset();
  const int32_t number = StreamNumber(settings->SourceFile);
  EXPECT_TRUE(media::StreamTable().IsLive(number));
  media::StreamTable().Discard(number);
}

// The part of a title is the user's to choose; the range never runs backwards, and the preview
// plays the part chosen.
TEST_F(WizardDvd, AChapterRangeChosenStaysInOrderAndThePreviewPlaysIt) {
  OpenDvd(DvdFixture().Folder);
  gui::TWizardDvdTab& tab = *W().tsDvd;
  ASSERT_EQ(tab.cbbChapter->count(), 3);
  EXPECT_TRUE(tab.cbbAngle->isEnabled() && tab.cbbChapter->isEnabled() && tab.cbbThrough->isEnabled());
  const std::string firstUrl = W().FramePreview->Player().FileName();

  tab.cbbThrough->setCurrentIndex(0);  // through 1: the chapter follows it down
  EXPECT_EQ(tab.cbbChapter->currentText(), "1");
  tab.cbbChapter->setCurrentIndex(1);  // chapter 2: "through" follows it up
  EXPECT_EQ(tab.cbbThrough->currentText(), "2");
  EXPECT_NE(W().FramePreview->Player().FileName(), firstUrl);

  Click(W().btnFinish);
  auto settings = W().TakeResult();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->DvdChapter, 2);
  EXPECT_EQ(settings->DvdThrough, 2);
  FForm.reset();
  media::StreamTable().Discard(StreamNumber(settings->SourceFile));
}

TEST_F(WizardDvd, AnImageIsNamedByItsLabelAndTheTargetFollowsTheTab) {
  if (DvdFixture().Iso.empty()) GTEST_SKIP() << "no genisoimage to make the image";
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  ASSERT_EQ(Target(), InOutput("clip.3gp"));
  W().tabSource->setCurrentWidget(W().tsDvd);
  EXPECT_FALSE(FinishEnabled());  // no title yet
  OpenSource(DvdFixture().Iso, true);
  EXPECT_EQ(Target(), InOutput("FIXTURE_DVD_1.3gp"));
  EXPECT_EQ(W().tsDvd->cbbThrough->currentText(), "3");  // title 1 has three chapters
  W().tabSource->setCurrentWidget(W().tsVideoFile);
  EXPECT_EQ(Target(), InOutput("clip.3gp"));
  W().tabSource->setCurrentWidget(W().tsDvd);
  EXPECT_EQ(Target(), InOutput("FIXTURE_DVD_1.3gp"));
}

TEST_F(WizardDvd, TheSameSourceSelectedAgainIsNotScannedAgain) {
  OpenDvd(DvdFixture().Folder);
  W().tsDvd->cbbTitle->setCurrentIndex(1);
  ASSERT_EQ(Target(), InOutput("DVD_2.3gp"));
  // A new scan would select the first title again.
  W().tsDvd->FCbbDvd->activated(W().tsDvd->FCbbDvd->currentIndex());
  EXPECT_EQ(W().tsDvd->cbbTitle->currentIndex(), 1);
  OpenSource(DvdFixture().Folder);
  EXPECT_EQ(W().tsDvd->cbbTitle->currentIndex(), 1);
  EXPECT_EQ(W().tsDvd->FCbbDvd->count(), 1 + static_cast<int>(media::ListDvdDrives().size()));
}

TEST_F(WizardDvd, AnEmptyTitleScanLeavesNextAndFinishDisabled) {
  // The disc's table of titles without the title set they point into: every title is skipped.
  const std::string disc = Env.File("EMPTY");
  fs::create_directories(fs::path(disc) / "VIDEO_TS");
  for (const char* file : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
    fs::copy_file(fs::path(DvdFixture().Folder) / "VIDEO_TS" / file, fs::path(disc) / "VIDEO_TS" / file);
  OpenDvd(disc);
  EXPECT_TRUE(Env.Prompts.Errors.empty());
  EXPECT_EQ(W().tsDvd->cbbTitle->count(), 0);
  EXPECT_FALSE(W().IsSourceValid());
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(FinishEnabled());
}

TEST_F(WizardDvd, ASourceThatCannotBeReadKeepsThePreviousTitles) {
  OpenDvd(DvdFixture().Folder);
  ASSERT_EQ(TitleCaptions().size(), 2u);
  const int scanned = W().tsDvd->FCbbDvd->currentIndex();

  // A VIDEO_TS.IFO that is none.
  const std::string broken = Env.File("BROKEN");
  fs::create_directories(fs::path(broken) / "VIDEO_TS");
  WriteFile(broken + "/VIDEO_TS/VIDEO_TS.IFO", std::string(4096, 'x'));
  OpenSource(broken);
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"Can not open DVD"});
  EXPECT_EQ(TitleCaptions().size(), 2u);
  EXPECT_EQ(W().tsDvd->FCbbDvd->currentIndex(), scanned);
  EXPECT_EQ(Target(), InOutput("DVD_1.3gp"));
  EXPECT_TRUE(W().tsDvd->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A folder without any DVD-Video is not even listed.
  Env.Prompts.Errors.clear();
  const int sources = W().tsDvd->FCbbDvd->count();
  OpenSource(Env.Root());
  ASSERT_EQ(Env.Prompts.Errors.size(), 1u);
  EXPECT_NE(Env.Prompts.Errors[0].find("holds no DVD-Video"), std::string::npos) << Env.Prompts.Errors[0];
  EXPECT_EQ(W().tsDvd->FCbbDvd->count(), sources);
  EXPECT_EQ(TitleCaptions().size(), 2u);
}

TEST_F(WizardDvd, TitleStreamsLiveWhileSomethingUsesThemAndOpenOnce) {
  OpenDvd(DvdFixture().Folder);
  // Each source URL is a new stream; the one before it goes unless an input took it.
  const int32_t first = StreamNumber(W().GetSourceUrl());
  const int32_t second = StreamNumber(W().GetSourceUrl());
  EXPECT_NE(first, second);
  EXPECT_FALSE(media::StreamTable().IsLive(first));
  EXPECT_TRUE(media::StreamTable().IsLive(second));

  // The conversion's stream outlives the wizard, and only one input can open it.
  auto settings = W().GetConversionSettings();
  const int32_t converted = StreamNumber(settings->SourceFile);
  EXPECT_FALSE(media::StreamTable().IsLive(second));
  FForm.reset();
  ASSERT_TRUE(media::StreamTable().IsLive(converted));
  {
    media::TOpenedInput input;
    ASSERT_EQ(media::OpenInput(input, settings->SourceFile, {}, nullptr), 0);
    media::TOpenedInput again;
    EXPECT_THROW(media::OpenInput(again, settings->SourceFile, {}, nullptr), base::EVelocastError);
  }
  EXPECT_FALSE(media::StreamTable().IsLive(converted));

  // A cancelled wizard leaves no stream behind.
  OpenDvd(DvdFixture().Folder);
  const int32_t unused = StreamNumber(W().GetSourceUrl());
  W().btnCancel->click();
  FForm.reset();
  EXPECT_FALSE(media::StreamTable().IsLive(unused));
}

TEST_F(WizardDvd, TheWizardDoesNotCloseWhileATitleIsTakenOver) {
  OpenDvd(DvdFixture().Folder);
  // Whatever runs inside the title change (an error box of the preview, say) may let the user
  // ask to close.
  bool visibleAfterCancel = false;
  bool scanning = false;
  auto titleChange = W().tsDvd->OnTitleChange;
  W().tsDvd->OnTitleChange = [&] {
    scanning = W().tsDvd->Scanning();
    W().btnCancel->click();
    W().close();
    visibleAfterCancel = W().isVisible();
    titleChange();
  };
  W().tsDvd->cbbTitle->setCurrentIndex(1);
  EXPECT_TRUE(scanning);
  EXPECT_TRUE(visibleAfterCancel);
  EXPECT_FALSE(W().tsDvd->Scanning());
  EXPECT_EQ(Target(), InOutput("DVD_2.3gp"));
  W().btnCancel->click();
  EXPECT_FALSE(W().isVisible());
}

TEST_F(WizardDvd, ATitleThatCanNoLongerBeOpenedShowsTheStreamsErrorAndTheWizardStaysOpen) {
  const std::string disc = Env.File("GONE");
  fs::copy(DvdFixture().Folder, disc, fs::copy_options::recursive);
  OpenDvd(disc);
  ASSERT_EQ(Target(), InOutput("GONE_1.3gp"));
  fs::remove_all(disc);

  W().tsDvd->cbbTitle->setCurrentIndex(1);
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"Can not open title"});
  EXPECT_EQ(Target(), InOutput("GONE_1.3gp"));  // the title change ended at the failed stream
  EXPECT_FALSE(W().tsDvd->Scanning());

  Env.Prompts.Errors.clear();
  Click(W().btnFinish);
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"Can not open title"});
  EXPECT_TRUE(W().isVisible());
  EXPECT_FALSE(W().TakeResult());
}

}  // namespace
}  // namespace vc::test
