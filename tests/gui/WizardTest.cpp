// The new-conversion wizard on the program's catalogue: its controls, the proposed target, the
// probe of a chosen file, profiles and categories, the filter page and what finishing gives.
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <climits>

#include "WizardTestSupport.h"
#include "base/Format.h"
#include "gui/FileDialogFilter.h"
#include "gui/FramePreview.h"
#include "gui/VideoWindow.h"
#include "preview/AVPlayer.h"
#include "support/Decode.h"
#include "profiles/AVTargetProfile.h"
#include "tasks/ConversionComposer.h"

namespace vc::test {
namespace {

using Wizard = WizardTestBase;

std::vector<std::string> labelTexts(QWidget& widget) {
  std::vector<std::string> texts;
  for (QLabel* label : widget.findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
  return texts;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(Wizard, ShowsItsPagesTabsCaptionsAndStartsOnTheFirstCategory) {
  Open();
  EXPECT_EQ(W().windowTitle(), "New Conversion Wizard");
  EXPECT_EQ(W().pages->currentWidget(), W().pgSettings);
  EXPECT_EQ(W().tabSource->tabText(0), "Video File");
  EXPECT_EQ(W().tabSource->tabText(1), "Dvd");
  EXPECT_EQ(W().tabSource->currentWidget(), W().tsVideoFile);
  const auto settingsLabels = labelTexts(*W().pgSettings);
  for (const char* caption : {"Select Source File", "Input File:", "Driver:", "Title:", "Angle:", "Chapter:",
                              "Through:", "Profile:", "Save to:", "Profile Settings:"})
    EXPECT_TRUE(holds(settingsLabels, caption)) << caption;
  EXPECT_TRUE(holds(labelTexts(*W().pgFilter), "Filters Settings"));

  // Page 1: next and finish, no back; page 2: back and finish.
  EXPECT_EQ(W().btnNext->text(), "&Filter >");
  EXPECT_EQ(W().btnFinish->text(), "&Start Convert");
  EXPECT_EQ(W().btnCancel->text(), "Cancel");
  EXPECT_EQ(W().btnBack->text(), "< &Back");
  EXPECT_TRUE(W().btnNext->isVisible());
  EXPECT_FALSE(W().btnBack->isVisible());

  // A source is chosen, never typed; angle and chapters are shown, not offered.
  EXPECT_TRUE(W().edtSource->isReadOnly());
  EXPECT_FALSE(W().edtSavePath->isReadOnly());
  EXPECT_FALSE(W().tsDvd->cbbAngle->isEnabled());
  EXPECT_FALSE(W().tsDvd->cbbChapter->isEnabled());
  EXPECT_FALSE(W().tsDvd->cbbThrough->isEnabled());
  EXPECT_TRUE(W().tsDvd->cbbTitle->isEnabled());

  std::vector<std::string> categories;
  for (int i = 0; i < W().cbbCategory->count(); ++i) categories.push_back(W().cbbCategory->itemText(i).toStdString());
  std::vector<std::string> expected;
  for (int i = 0; i < Profiles.Categories.Count(); ++i) expected.push_back(Profiles.Categories[i]);
  EXPECT_EQ(categories, expected);
  EXPECT_EQ(W().cbbCategory->currentText(), "Mobile");
  EXPECT_EQ(W().cbbProfile->currentText(), "3GPP");
  EXPECT_EQ(W().cbbProfile->count(), 3);  // 3GPP, 3GPP2, 3GPP2 High Quality
  EXPECT_TRUE(W().btnEditProfile->isEnabled());  // a custom profile

  // Without a source nothing can start, and no target is proposed yet.
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(FinishEnabled());
  EXPECT_EQ(Target(), "");

  const auto menu = W().FilterPage->pmNewFilter->actions();
  ASSERT_EQ(menu.size(), 4);
  EXPECT_EQ(menu[0]->text(), "New Standard Filters");
  EXPECT_EQ(menu[1]->text(), "New Logo Filter");
  EXPECT_EQ(menu[2]->text(), "New Overlay Text Filter");
  EXPECT_EQ(menu[3]->text(), "New Subtitle Filter");
  EXPECT_EQ(W().FilterPage->btnNewFilter->text(), "New Filter");
  EXPECT_EQ(W().FilterPage->actEditFilter->text(), "Edit Filter");
}

TEST_F(Wizard, TheSourceDialogOffersTheFileKindsInQtsFilterForm) {
  EXPECT_EQ(gui::QtFileFilter(gui::kSourceFileFilter).toStdString(),
            "Video Files(*.flv *.wmv *.mp4 *.avi *.mkv *.mpg *.mpeg *.mov);;"
            "Picture Files(*.bmp *.jpg *.gif *.tiff *.png);;Audio Files (*.wav *.mp3);;All Files(*.*)");
  EXPECT_EQ(gui::QtFileFilter("Images|*.png;*.jpg").toStdString(), "Images (*.png *.jpg)");
  Open();
  W().btnSource->click();  // the user cancels
  EXPECT_EQ(LastFilter, gui::QtFileFilter(gui::kSourceFileFilter));
  EXPECT_EQ(W().edtSource->text(), "");
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST_F(Wizard, ADroppedClipProposesItsNameWithTheProfileExtensionInTheOutputFolder) {
  Open();
  const std::string clip = ClipAs("clip.avi");
  W().SetSourceFile(clip);
  EXPECT_EQ(Target(), InOutput("clip.3gp"));
  EXPECT_TRUE(NextEnabled());
  EXPECT_TRUE(FinishEnabled());

  // Another category selects its first profile, which renames the target.
  SelectCategory("IPhone");
  EXPECT_EQ(W().cbbProfile->currentText(), "IPhone H264 Video");
  EXPECT_EQ(Target(), InOutput("clip.mp4"));

  // A target the user typed keeps its folder and name; only the extension follows the profile.
  SelectCategory("Video");
  W().edtSavePath->setText(QString::fromStdString(Env.File("my.videos/holiday.mkv")));
  SelectProfile("Flash Video");
  EXPECT_EQ(Target(), Env.File("my.videos/holiday.flv"));
  W().edtSavePath->setText(QString::fromStdString(Env.File("folder.d/")));
  SelectProfile("Apple Quicktime Video");
  EXPECT_EQ(Target(), Env.File("folder.d/.mov"));

  // The target can be chosen in a dialog too.
  W().TargetFileDialog = [&](QWidget*, const std::string& current) {
    EXPECT_EQ(current, Env.File("folder.d/.mov"));
    return Env.File("chosen.mov");
  };
  W().btnSavePath->click();
  EXPECT_EQ(Target(), Env.File("chosen.mov"));

  // A blank target cannot start, whatever the source.
  W().edtSavePath->setText("   ");
  EXPECT_FALSE(FinishEnabled());
  SelectProfile("Matroska Video");
  EXPECT_EQ(Target(), "   ");
}

TEST_F(Wizard, TheButtonsFollowTheTimer) {
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  W().btnFinish->setEnabled(false);
  // No call of our own: the 300 ms timer finds the wizard ready.
  EXPECT_TRUE(PumpUntil([&] { return W().btnFinish->isEnabled() && W().btnNext->isEnabled(); }));
  std::filesystem::remove(Env.File("clip.avi"));
  EXPECT_TRUE(PumpUntil([&] { return !W().btnFinish->isEnabled(); }));
}

TEST_F(Wizard, AChosenFileIsProbedAndOneItRefusesKeepsTheOldSource) {
  Open();
  const std::string clip = ClipAs("clip.avi");
  SourceAnswer = clip;
  W().btnSource->click();
  EXPECT_EQ(W().edtSource->text().toStdString(), clip);
  EXPECT_EQ(Target(), InOutput("clip.3gp"));

  const std::string junk = Env.File("junk.avi");
  WriteFile(junk, std::string(4096, 'x'));
  const std::string subtitles = Env.File("words.srt");
  WriteFile(subtitles, "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
  for (const std::string& refused : {junk, subtitles, Env.File("missing.avi")}) {
    Env.Prompts.Errors.clear();
    SourceAnswer = refused;
    W().btnSource->click();
    EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"Invalid Video/Audio File"}) << refused;
    EXPECT_EQ(W().edtSource->text().toStdString(), clip) << refused;
    EXPECT_EQ(Target(), InOutput("clip.3gp")) << refused;
  }

  // A sound file is a source too.
  const std::string tone = Env.File("tone.wav");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440 -t 0.5 '" + tone + "'"), 0);
  SourceAnswer = tone;
  W().btnSource->click();
  EXPECT_EQ(W().edtSource->text().toStdString(), tone);
  EXPECT_EQ(Target(), InOutput("tone.3gp"));
}

TEST_F(Wizard, BackFromTheFilterPageKeepsItsFiltersAndFinishingGivesTheProfilesOptionsWithoutARange) {
  Open();
  const std::string clip = ClipAs("clip.avi");
  W().SetSourceFile(clip);
  Click(W().btnNext);
  ASSERT_EQ(W().pages->currentWidget(), W().pgFilter);
  EXPECT_TRUE(W().btnBack->isVisible());
  EXPECT_FALSE(W().btnNext->isVisible());
  W().FilterPage->actNewStdFilter->trigger();
  ASSERT_EQ(W().FilterPage->FilterCount(), 1);
  // The one preview beside both pages plays through the filters as they change.
  EXPECT_EQ(W().FramePreview->Player().VideoFilters(), "vflip");
  Click(W().btnBack);
  ASSERT_EQ(W().pages->currentWidget(), W().pgSettings);
  EXPECT_EQ(W().FramePreview->Player().VideoFilters(), "vflip");
  Click(W().btnFinish);
  EXPECT_EQ(W().result(), QDialog::Accepted);

  auto settings = W().TakeResult();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->SourceFile, clip);
  EXPECT_EQ(settings->SourceType, tasks::TAVSourceType::stFile);
  EXPECT_EQ(settings->TargetFile, InOutput("clip.3gp"));
  EXPECT_EQ(settings->Profile, "3GPP");
  EXPECT_EQ(settings->CategoryId, 0);
  const engine::TAVConvertOptions& options = settings->ConvertOptions;
  EXPECT_EQ(options.FilterOptions.VideoFilters, "vflip");  // kept on the way back
  EXPECT_EQ(options.StartTime, 0);
  EXPECT_EQ(options.RecordingTime, INT64_MAX);
  // What the profile writes into a fresh option set, with the configured thread count.
  engine::TAVConvertOptions expected;
  tasks::ApplyProfile(expected, W().CurrentProfile());
  EXPECT_EQ(options.ThreadCount, expected.ThreadCount);
  EXPECT_EQ(options.OutputFormat, expected.OutputFormat);
  EXPECT_EQ(options.VideoOptions.EncoderVideoCodecName, expected.VideoOptions.EncoderVideoCodecName);
  EXPECT_EQ(options.AudioOptions.EncoderAudioCodecName, expected.AudioOptions.EncoderAudioCodecName);
}

TEST_F(Wizard, FinishingOnTheFilterPageJoinsTheFiltersInListOrder) {
  tasks::Configuration().PerformanceOptions.ThreadCount = 3;
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  SelectCategory("Video");
  SelectProfile("Matroska Video");
  Click(W().btnNext);
  gui::TWizardFilterPage& page = *W().FilterPage;
  EXPECT_FALSE(page.actEditFilter->isEnabled());
  EXPECT_FALSE(page.actDeleteFilter->isEnabled());

  page.actNewStdFilter->trigger();
  page.actNewLogoFilter->trigger();      // cancelled: not added
  page.actNewSubtitleFilter->trigger();  // cancelled: not added
  page.actNewTextFilter->trigger();
  page.actNewStdFilter->trigger();
  ASSERT_EQ(page.lstFilters->count(), 3);
  EXPECT_EQ(page.lstFilters->item(0)->text(), "Standar Filters");
  EXPECT_EQ(page.lstFilters->item(1)->text(), "Overlay Text Filter");
  EXPECT_EQ(FilterDialogs.Calls,
            (std::vector<std::string>{"std new", "logo", "subtitle", "text", "std new"}));

  // Edit and delete work on the selected row, and only while there is one.
  page.lstFilters->setCurrentRow(2);
  EXPECT_TRUE(page.actEditFilter->isEnabled());
  page.actEditFilter->trigger();
  EXPECT_EQ(FilterDialogs.Calls.back(), "std edit");
  EXPECT_EQ(page.lstFilters->item(2)->text(), "Standar Filters");
  page.actDeleteFilter->trigger();
  EXPECT_EQ(page.lstFilters->count(), 2);
  EXPECT_EQ(page.FilterCount(), 2);
  page.lstFilters->clearSelection();
  EXPECT_FALSE(page.actDeleteFilter->isEnabled());

  // The finish button of page 2 is on whatever the timer says about page 1.
  W().btnFinish->setEnabled(false);
  W().tmrUpdateTimer();
  EXPECT_TRUE(W().btnFinish->isEnabled());
  W().btnFinish->click();
  auto settings = W().TakeResult();
  ASSERT_TRUE(settings);
  std::vector<std::unique_ptr<profiles::TAVFilter>> filters;
  filters.push_back(std::make_unique<profiles::TVideoStdFilter>());
  static_cast<profiles::TVideoStdFilter&>(*filters[0]).VerticalFilp = true;
  filters.push_back(std::make_unique<profiles::TOverlayTextFilter>());
  filters[1]->Assign(page.Filter(1));
  EXPECT_EQ(settings->ConvertOptions.FilterOptions.VideoFilters, profiles::VideoFiltersText(filters));
  EXPECT_EQ(settings->ConvertOptions.FilterOptions.VideoFilters.rfind("vflip,", 0), 0u);
  EXPECT_EQ(settings->ConvertOptions.ThreadCount, 3);
}

// The wizard can be made larger, the preview taking the room; it opens next time at the size it
// was left at, however it closed.
TEST_F(Wizard, GrowsWithItsPreviewAndOpensAtTheSizeItWasLeftAt) {
  Open();
  EXPECT_EQ(W().size(), QSize(gui::WizardDefaultWidth, gui::WizardDefaultHeight).expandedTo(W().minimumSize()));
  const int previewWidth = W().FramePreview->width();
  const int previewHeight = W().FramePreview->height();
  W().resize(1280, 800);
  Pump();
  EXPECT_EQ(W().size(), QSize(1280, 800));
  EXPECT_GT(W().FramePreview->width(), previewWidth + 150);
  EXPECT_GT(W().FramePreview->height(), previewHeight + 200);
  W().btnCancel->click();
  EXPECT_EQ(tasks::Configuration().WizardWidth, 1280);
  EXPECT_EQ(tasks::Configuration().WizardHeight, 800);
  // Read back from the file the configuration was saved to.
  tasks::Configuration().Assign(tasks::TAVConfiguration());
  tasks::Configuration().Load();
  Open();
  EXPECT_EQ(W().size(), QSize(1280, 800));
}

// The filter page shows the preview playing through its filters: a flip shows at once.
TEST_F(Wizard, TheFilterPagePreviewShowsTheFiltersAsTheListChanges) {
  const std::string upright = DecodeRaw(SmallClip(), "-frames:v 1 -f rawvideo -pix_fmt bgra");
  const std::string flipped = DecodeRaw(SmallClip(), "-frames:v 1 -vf vflip -f rawvideo -pix_fmt bgra");
  // The picture shown is the BGRA one given, but for the scalers' rounding.
  const auto shows = [&](const std::string& bgra) {
    const QImage picture = W().FramePreview->VideoWindow->Picture().convertToFormat(QImage::Format_RGB32);
    if (picture.size() != QSize(160, 120) || bgra.size() != 160u * 120 * 4) return false;
    double sum = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160 * 4; ++x)
        if (x % 4 != 3) sum += std::abs(picture.constScanLine(y)[x] - uint8_t(bgra[size_t(y) * 160 * 4 + x]));
    return sum / (160 * 120 * 3) < 6.0;
  };
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  ASSERT_TRUE(PumpUntil([&] { return shows(upright); }));
  Click(W().btnNext);
  W().FilterPage->actNewStdFilter->trigger();
  ASSERT_TRUE(PumpUntil([&] { return shows(flipped); }));
  W().FilterPage->lstFilters->setCurrentRow(0);
  W().FilterPage->actDeleteFilter->trigger();
  ASSERT_TRUE(PumpUntil([&] { return shows(upright); }));
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST_F(Wizard, CancellingGivesNothing) {
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  W().btnCancel->click();
  EXPECT_EQ(W().result(), QDialog::Rejected);
  EXPECT_FALSE(W().TakeResult());
}

// A category whose profiles the user deleted, and one holding a profile that is not editable.
TEST_F(Wizard, ACategoryWithoutProfilesCannotStartAndOnlyCustomProfilesAreEditable) {
  Profiles.Categories.Add("Empty");
  Profiles.Categories.Add("Discs");
  auto svcd = std::make_unique<profiles::TAVSVcdProfile>();
  svcd->Category = "discs";
  svcd->Description = "Super VCD";
  Profiles.Add(std::move(svcd));
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  ASSERT_TRUE(FinishEnabled());

  SelectCategory("Empty");
  EXPECT_EQ(W().cbbProfile->count(), 0);
  EXPECT_FALSE(W().HasProfile());
  EXPECT_FALSE(W().btnEditProfile->isEnabled());
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(FinishEnabled());
  EXPECT_EQ(Target(), InOutput("clip.3gp"));  // the last profile's name stays
  W().btnFinish->click();
  EXPECT_FALSE(W().TakeResult());

  SelectCategory("Discs");
  EXPECT_EQ(W().cbbProfile->currentText(), "Super VCD");
  EXPECT_FALSE(W().btnEditProfile->isEnabled());
  EXPECT_TRUE(FinishEnabled());
}

TEST_F(Wizard, AfterTheProfileEditorTheProfileItEndedOnIsSelected) {
  Open();
  SelectCategory("Video");
  SelectProfile("Flash Video");
  // Whatever editor is shown is closed at once, as a user who changes nothing would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != FForm.get()) modal->close();
  });
  closer.start(20);
  W().btnEditProfile->click();
  EXPECT_EQ(W().cbbCategory->currentText(), "Video");
  EXPECT_EQ(W().cbbProfile->currentText(), "Flash Video");
  EXPECT_EQ(&W().CurrentProfile(), Profiles.FindByName("pfFlash"));
}

}  // namespace
}  // namespace vc::test
