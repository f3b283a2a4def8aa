// The profile editor over the built-in catalogue: what it lists and shows, what its boxes write
// back, new and deleted profiles, "Save and Exit" and what it reports to its caller.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <algorithm>
#include <filesystem>

#include "GuiTestSupport.h"
#include "gui/FormEditProfile.h"
#include "gui/FrameProfile.h"
#include "engine/AVConvertOptions.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "profiles/ProfileFile.h"

namespace vc::test {
namespace {

using profiles::TAVCustomAudioProfile;
using profiles::TAVCustomVideoProfile;

// Texts of a list's rows in row order, so whole lists can be compared with one EXPECT_EQ.
std::vector<std::string> entries(const QListWidget& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
  return texts;
}

class ProfileEditor : public ::testing::Test {
 protected:
  // BuildCatalogue fills List with the built-in catalogue, so each test edits a fresh copy.
  // Members are made in declaration order, so Env's isolated configuration folder already exists
  // here. They are destroyed in reverse, so Form and its reference to List go before List does.
  ProfileEditor() { profiles::BuildCatalogue(List); }

  // Finds the first profile whose Description matches exactly and returns it as an audio profile;
  // video tests cast the result on to TAVCustomVideoProfile. Throws when no profile matches, so a
  // renamed catalogue entry fails the test at once instead of reading a wrong profile.
  TAVCustomAudioProfile& Profile(const std::string& description) {
    for (int i = 0; i < List.Count(); ++i)
      if (List.Items(i).Description == description) return dynamic_cast<TAVCustomAudioProfile&>(List.Items(i));
    throw std::runtime_error("no profile " + description);
  }
  // The editor as ShowProfileEditor makes it, shown without a modal loop.
  gui::TFormEditProfile& Open(const std::string& description) {
    // Making a new form destroys any earlier one, so each test works on the single editor it
    // opened last.
    Form = std::make_unique<gui::TFormEditProfile>(List);
    // The profile is set before show, so the first showing already has its category and row
    // selected, as ShowProfileEditor leaves them.
    Form->SetCurrentProfile(&Profile(description));
    Form->show();
    return *Form;
  }
  gui::TFrameProfile& Frame() { return *Form->FrameProfile; }
  // MatchFixedString matches the whole text without regard to case; exactly one match is required.
  // Setting the current item drives the same handlers a click would. An ASSERT failure here leaves
  // only this helper, not the test.
  void ClickCategory(const std::string& name) {
    const auto found = Form->lstCategory->findItems(QString::fromStdString(name), Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1);
    Form->lstCategory->setCurrentItem(found.front());
  }
  void ClickProfile(int row) { Form->lstProfile->setCurrentRow(row); }
  // findText needs an exact entry, so a choice the box does not offer fails here instead of
  // leaving the box unchanged. Setting the index is what makes the panel write the choice into the
  // profile.
  static void Choose(QComboBox& box, const char* text) {
    const int index = box.findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    box.setCurrentIndex(index);
  }

  TGuiEnvironment Env;
  profiles::TAVProfileList List;
  std::unique_ptr<gui::TFormEditProfile> Form;
};

// With "Images" added to the categories the list still has 12 entries, because the editor leaves
// that category out.
TEST_F(ProfileEditor, ListsTheCategoriesWithoutImages) {
  List.Categories.Add("Images");
  Open("MP3 Audio");
  EXPECT_EQ(Form->windowTitle().toStdString(), "Edit Profile");
  const auto categories = entries(*Form->lstCategory);
  EXPECT_EQ(categories.size(), 12u);
  EXPECT_EQ(categories.front(), "Mobile");
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "Images"), 0);
}

TEST_F(ProfileEditor, OpensOnMp3AudioInTheAudioCategory) {
  Open("MP3 Audio");
  ASSERT_NE(Form->lstCategory->currentItem(), nullptr);
  EXPECT_EQ(Form->lstCategory->currentItem()->text().toStdString(), "Audio");
  EXPECT_EQ(entries(*Form->lstProfile), (std::vector<std::string>{"MP3 Audio", "MP3 Audio 320", "MP3 Audio 256"}));
  EXPECT_EQ(Form->lstProfile->currentRow(), 0);
  EXPECT_EQ(Form->CurrentProfile(), &Profile("MP3 Audio"));
  gui::TFrameProfile& frame = Frame();
  EXPECT_EQ(frame.Profile(), &Profile("MP3 Audio"));
  // An audio profile has no video settings, so each video box shows no entry (index -1) and is
  // disabled.
  for (QComboBox* box : {frame.cbbFrameSize, frame.cbbVideoEncoder, frame.cbbFrameRate, frame.cbbVideoBitrate}) {
    EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
  }
  EXPECT_EQ(frame.edtDescription->text().toStdString(), "MP3 Audio");
  EXPECT_EQ(frame.edtExtension->text().toStdString(), ".mp3");
  EXPECT_EQ(frame.cbbFormat->currentText().toStdString(), "NONE");
  EXPECT_EQ(frame.cbbAudioEncoder->currentText().toStdString(), "MP3");
  EXPECT_EQ(frame.cbbChannels->currentText().toStdString(), "stereo");
  EXPECT_EQ(frame.cbbSampleRate->currentText().toStdString(), "48000");
  EXPECT_EQ(frame.cbbAudioBitrate->currentText().toStdString(), "192");
  EXPECT_TRUE(frame.cbbAudioBitrate->isEnabled());
}

TEST_F(ProfileEditor, TheBoxesOfferTheirChoicesPickOnly) {
  Open("MP3 Audio");
  gui::TFrameProfile& frame = Frame();
  const auto items = [](const QComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  };
  // These are the exact item lists in order; the tests that follow rely on 320 being absent from
  // the bit rates.
  EXPECT_EQ(items(frame.cbbSampleRate),
            (std::vector<std::string>{"8000", "16000", "22050", "32000", "41000", "44100", "48000"}));
  EXPECT_EQ(items(frame.cbbAudioBitrate), (std::vector<std::string>{"12.2", "32", "64", "80", "96", "112", "128",
                                                                    "160", "192", "224", "448"}));
  EXPECT_EQ(frame.cbbVideoBitrate->count(), 22);
  EXPECT_EQ(frame.cbbVideoBitrate->itemText(21).toStdString(), "35000");
  EXPECT_EQ(frame.cbbFrameSize->count(), 39);
  EXPECT_EQ(frame.cbbFrameSize->itemText(0).toStdString(), "Original");
  EXPECT_EQ(frame.cbbFrameSize->itemText(25).toStdString(), "wxga(1366x678)");
  EXPECT_EQ(frame.cbbFormat->count(), 17);
  // The first system's nine, then today's encoders.
  EXPECT_EQ(frame.cbbVideoEncoder->count(), 12);
  EXPECT_EQ(frame.cbbVideoEncoder->itemText(8).toStdString(), "FLV");
  EXPECT_EQ(items(frame.cbbVideoEncoder).back(), "VP9");
  EXPECT_EQ(items(frame.cbbAudioEncoder).back(), "FLAC");
  EXPECT_EQ(frame.cbbFrameRate->count(), 8);
  EXPECT_EQ(frame.cbbChannels->count(), 2);
  // Every box is pick-only, so a value can only come from its list, never from typed text.
  for (QComboBox* box : frame.findChildren<QComboBox*>()) EXPECT_FALSE(box->isEditable());
}

TEST_F(ProfileEditor, AVideoProfileShowsItsVideoSettings) {
  Open("Apple TV H264 Video(320x240)");
  gui::TFrameProfile& frame = Frame();
  EXPECT_EQ(frame.cbbFrameSize->currentText().toStdString(), "qvga(320x240)");
  EXPECT_EQ(frame.cbbVideoEncoder->currentText().toStdString(), "H264");
  EXPECT_EQ(frame.cbbFrameRate->currentText().toStdString(), "29.97");
  EXPECT_EQ(frame.cbbVideoBitrate->currentText().toStdString(), "1500");
  for (QComboBox* box : {frame.cbbFrameSize, frame.cbbVideoEncoder, frame.cbbFrameRate, frame.cbbVideoBitrate})
    EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(frame.cbbAudioBitrate->currentText().toStdString(), "64");
}

// 320 kbit/s is not among the audio bit rate choices, so the box shows index -1. Editing the
// description must leave AudioBitrate at 320 and not write the blank box back as a value.
TEST_F(ProfileEditor, A320KbitProfileKeepsItsBitRateWhenTheDescriptionChanges) {
  Open("MP3 Audio");
  ClickProfile(1);
  TAVCustomAudioProfile& p320 = Profile("MP3 Audio 320");
  EXPECT_EQ(Form->CurrentProfile(), &p320);
  EXPECT_EQ(Frame().cbbAudioBitrate->currentIndex(), -1);
  // The profile takes the trimmed text ("My MP3"), while the list entry shows what was typed,
  // spaces included.
  Frame().edtDescription->setText("  My MP3  ");
  EXPECT_EQ(p320.Description, "My MP3");
  EXPECT_DOUBLE_EQ(p320.AudioBitrate, 320);
  EXPECT_EQ(p320.SampleRate, 48000);
  // The entry follows the edit as typed.
  EXPECT_EQ(Form->lstProfile->item(1)->text().toStdString(), "  My MP3  ");
}

// Each box writes its choice as soon as it changes. The extension " .3gp " is stored trimmed as
// ".3gp", and the description is left as it was.
TEST_F(ProfileEditor, EveryBoxWritesItsChoiceBack) {
  Open("Apple TV H264 Video(320x240)");
  auto& profile = dynamic_cast<TAVCustomVideoProfile&>(Profile("Apple TV H264 Video(320x240)"));
  gui::TFrameProfile& frame = Frame();
  Choose(*frame.cbbSampleRate, "22050");
  Choose(*frame.cbbAudioEncoder, "AMR_NB");
  Choose(*frame.cbbChannels, "mono");
  Choose(*frame.cbbAudioBitrate, "12.2");
  Choose(*frame.cbbFormat, "3GP");
  Choose(*frame.cbbFrameSize, "qcif(176x144)");
  Choose(*frame.cbbVideoEncoder, "MPEG4");
  Choose(*frame.cbbFrameRate, "14.99");
  Choose(*frame.cbbVideoBitrate, "384");
  frame.edtExtension->setText(" .3gp ");
  EXPECT_EQ(profile.SampleRate, 22050);
  EXPECT_EQ(profile.AudioEncoder, profiles::TCustomAudioEncoder::AMR_NB);
  EXPECT_EQ(profile.AudioChannels, profiles::TCustomAudioChannels::mono1);
  EXPECT_DOUBLE_EQ(profile.AudioBitrate, 12.2);
  EXPECT_EQ(profile.Format, profiles::TCustomAVFormat::F_3GP);
  EXPECT_EQ(profile.FrameWidth, 176);
  EXPECT_EQ(profile.FrameHeight, 144);
  EXPECT_EQ(profile.VideoEncoder, profiles::TCustomVideoEncoder::MPEG4);
  EXPECT_EQ(profile.FrameRate, profiles::TCustomFrameRate::r1499);
  EXPECT_EQ(profile.VideoBitrate, 384);
  EXPECT_EQ(profile.Extension(), ".3gp");
  EXPECT_EQ(profile.Description, "Apple TV H264 Video(320x240)");
}

// "Original" stores 0x0, which the profile treats as keeping the source's frame size.
TEST_F(ProfileEditor, OriginalFrameSizeKeepsTheSourceSize) {
  Open("Apple TV H264 Video(320x240)");
  auto& profile = dynamic_cast<TAVCustomVideoProfile&>(Profile("Apple TV H264 Video(320x240)"));
  Choose(*Frame().cbbFrameSize, "Original");
  EXPECT_EQ(profile.FrameWidth, 0);
  EXPECT_EQ(profile.FrameHeight, 0);
}

// Loading a profile into the boxes must write nothing back. Had showing it fired the write-back, "
// spaced " would come out trimmed to "spaced".
TEST_F(ProfileEditor, ShowingAProfileWritesNothingBack) {
  Open("MP3 Audio");
  TAVCustomAudioProfile& p320 = Profile("MP3 Audio 320");
  p320.Description = " spaced ";
  ClickProfile(1);
  ClickProfile(0);
  EXPECT_EQ(p320.Description, " spaced ");
  EXPECT_DOUBLE_EQ(p320.AudioBitrate, 320);
}

// A category click refills the profile list (6 Apple TV entries) and selects row 0, whose video
// boxes are enabled.
TEST_F(ProfileEditor, ACategoryClickListsItsProfilesAndShowsTheFirst) {
  Open("MP3 Audio");
  ClickCategory("Apple TV");
  EXPECT_EQ(Form->lstProfile->count(), 6);
  EXPECT_EQ(Form->lstProfile->currentRow(), 0);
  EXPECT_EQ(Form->CurrentProfile(), &Profile("Apple TV H264 Video(320x240)"));
  EXPECT_EQ(Frame().edtDescription->text().toStdString(), "Apple TV H264 Video(320x240)");
  EXPECT_TRUE(Frame().cbbFrameSize->isEnabled());
}

// The stored category "aUDIO" still selects the "Audio" entry. The profile keeps its row, 2,
// within that category.
TEST_F(ProfileEditor, ACategoryIsFoundWithoutRegardToCase) {
  Profile("MP3 Audio 256").Category = "aUDIO";
  Open("MP3 Audio 256");
  EXPECT_EQ(Form->lstCategory->currentItem()->text().toStdString(), "Audio");
  EXPECT_EQ(entries(*Form->lstProfile), (std::vector<std::string>{"MP3 Audio", "MP3 Audio 320", "MP3 Audio 256"}));
  EXPECT_EQ(Form->lstProfile->currentRow(), 2);
  EXPECT_EQ(Form->CurrentProfile(), &Profile("MP3 Audio 256"));
}

// The new profile is appended at the end of List and takes the current category, "Audio". It then
// shows as row 3, after that category's three profiles, with an empty extension and a 0x0 frame
// size.
TEST_F(ProfileEditor, ANewVideoProfileStartsAtTheDefaults) {
  Open("MP3 Audio");
  const int before = List.Count();
  Form->actNewVideo->trigger();
  ASSERT_EQ(List.Count(), before + 1);
  auto* added = dynamic_cast<TAVCustomVideoProfile*>(&List.Items(List.Count() - 1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Description, "New Video Profile");
  EXPECT_EQ(added->Category, "Audio");
  EXPECT_EQ(added->Extension(), "");
  EXPECT_EQ(Form->CurrentProfile(), added);
  EXPECT_EQ(Form->lstProfile->count(), 4);
  EXPECT_EQ(Form->lstProfile->currentRow(), 3);
  EXPECT_EQ(Form->lstProfile->currentItem()->text().toStdString(), "New Video Profile");
  gui::TFrameProfile& frame = Frame();
  EXPECT_EQ(frame.cbbFrameSize->currentText().toStdString(), "Original");
  EXPECT_EQ(frame.cbbVideoEncoder->currentText().toStdString(), "H263");
  EXPECT_EQ(frame.cbbFrameRate->currentText().toStdString(), "Original");
  EXPECT_EQ(frame.cbbVideoBitrate->currentIndex(), -1);
  EXPECT_EQ(frame.cbbSampleRate->currentIndex(), -1);
  EXPECT_EQ(frame.cbbAudioBitrate->currentIndex(), -1);
  EXPECT_EQ(frame.edtExtension->text().toStdString(), "");
  EXPECT_EQ(added->FrameWidth, 0);
  EXPECT_EQ(added->FrameHeight, 0);
  EXPECT_TRUE(frame.cbbFrameSize->isEnabled());
}

// A new audio profile joins the category of the profile shown ("Apple TV") and leaves the video
// boxes disabled and blank.
TEST_F(ProfileEditor, ANewAudioProfileHasNoVideoSettings) {
  Open("Apple TV H264 Video(320x240)");
  Form->actNewAudio->trigger();
  auto& added = List.Items(List.Count() - 1);
  EXPECT_EQ(added.ClassName(), "TAVCustomAudioProfile");
  EXPECT_EQ(added.Description, "New Audio Profile");
  EXPECT_EQ(added.Category, "Apple TV");
  EXPECT_EQ(Form->CurrentProfile(), &added);
  EXPECT_FALSE(Frame().cbbFrameSize->isEnabled());
  EXPECT_EQ(Frame().cbbFrameSize->currentIndex(), -1);
}

// The delete asks once. With the default answer the first row goes and the new row 0 ("MP3 Audio
// 320") becomes current in both the form and the panel.
TEST_F(ProfileEditor, DeletingTheFirstProfileSelectsTheNewFirst) {
  Open("MP3 Audio");
  TAVCustomAudioProfile* second = &Profile("MP3 Audio 320");
  const int before = List.Count();
  Form->actDelete->trigger();
  EXPECT_EQ(Env.Prompts.Questions, (std::vector<std::string>{"Are you sure to delete the profile?"}));
  EXPECT_EQ(List.Count(), before - 1);
  EXPECT_EQ(entries(*Form->lstProfile), (std::vector<std::string>{"MP3 Audio 320", "MP3 Audio 256"}));
  EXPECT_EQ(Form->lstProfile->currentRow(), 0);
  EXPECT_EQ(Form->CurrentProfile(), second);
  EXPECT_EQ(Frame().Profile(), second);
  EXPECT_EQ(Frame().edtDescription->text().toStdString(), "MP3 Audio 320");
}

// Deleting row 2 selects row 1, the one before it, not row 0.
TEST_F(ProfileEditor, DeletingALaterProfileSelectsTheOneBefore) {
  Open("MP3 Audio");
  ClickProfile(2);
  Form->actDelete->trigger();
  EXPECT_EQ(entries(*Form->lstProfile), (std::vector<std::string>{"MP3 Audio", "MP3 Audio 320"}));
  EXPECT_EQ(Form->lstProfile->currentRow(), 1);
  EXPECT_EQ(Form->CurrentProfile(), &Profile("MP3 Audio 320"));
}

// With Answer false the question is still asked once, but nothing is removed and the selection
// stays.
TEST_F(ProfileEditor, NoKeepsTheProfile) {
  Env.Prompts.Answer = false;
  Open("MP3 Audio");
  const int before = List.Count();
  Form->actDelete->trigger();
  EXPECT_EQ(Env.Prompts.Questions.size(), 1u);
  EXPECT_EQ(List.Count(), before);
  EXPECT_EQ(Form->lstProfile->count(), 3);
  EXPECT_EQ(Form->CurrentProfile(), &Profile("MP3 Audio"));
}

// Three deletes empty "Audio". The panel then has no profile and is disabled, and Delete is
// disabled because nothing is left to delete.
TEST_F(ProfileEditor, AfterTheLastProfileOfACategoryGoesNothingIsShown) {
  Open("MP3 Audio");
  for (int i = 0; i < 3; ++i) Form->actDelete->trigger();
  EXPECT_EQ(Form->lstProfile->count(), 0);
  EXPECT_EQ(Form->CurrentProfile(), nullptr);
  EXPECT_EQ(Frame().Profile(), nullptr);
  EXPECT_FALSE(Frame().isEnabled());
  EXPECT_EQ(Frame().edtDescription->text().toStdString(), "");
  EXPECT_FALSE(Form->actDelete->isEnabled());
  EXPECT_TRUE(List.ProfilesOfCategory("Audio").empty());
  // Typing reaches no profile; a new profile joins the category.
  Frame().edtDescription->setText("nothing");
  Form->actNewAudio->trigger();
  EXPECT_EQ(List.Items(List.Count() - 1).Category, "Audio");
  EXPECT_TRUE(Form->actDelete->isEnabled());
  EXPECT_EQ(Form->CurrentProfile(), &List.Items(List.Count() - 1));
}

// An empty category gives the same empty state: no row, no profile, and Delete disabled. New
// profiles still join it, and going back to "Audio" selects its first profile again.
TEST_F(ProfileEditor, AnEmptyCategoryShowsNothingAndTakesNewProfiles) {
  List.Categories.Add("Mine");
  Open("MP3 Audio");
  ClickCategory("Mine");
  EXPECT_EQ(Form->lstProfile->count(), 0);
  EXPECT_EQ(Form->CurrentProfile(), nullptr);
  EXPECT_EQ(Frame().Profile(), nullptr);
  EXPECT_FALSE(Form->actDelete->isEnabled());
  Form->actNewVideo->trigger();
  EXPECT_EQ(List.Items(List.Count() - 1).Category, "Mine");
  ClickCategory("Audio");
  EXPECT_EQ(Form->CurrentProfile(), &Profile("MP3 Audio"));
}

// Save and Exit writes ProfileFileName and accepts the dialog. Loading that file onto a fresh
// catalogue shows the rename as the first Audio profile.
TEST_F(ProfileEditor, SaveAndExitWritesTheProfileFile) {
  Open("MP3 Audio");
  Frame().edtDescription->setText("MP3 Renamed");
  Form->actSaveExit->trigger();
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_FALSE(Form->isVisible());
  ASSERT_TRUE(std::filesystem::exists(profiles::ProfileFileName()));
  profiles::TAVProfileList reread;
  profiles::BuildCatalogue(reread);
  profiles::LoadProfiles(reread, profiles::ProfileFileName());
  EXPECT_EQ(reread.ProfilesOfCategory("Audio").front()->Description, "MP3 Renamed");
}

// The profile without an extension blocks the whole save. The error names it, the editor switches
// back to it although row 0 was selected, and no file is written.
TEST_F(ProfileEditor, AProfileWithoutAnExtensionIsShownAndNothingIsSaved) {
  Open("MP3 Audio");
  Form->actNewVideo->trigger();
  auto* added = Form->CurrentProfile();
  ClickProfile(0);
  Form->actSaveExit->trigger();
  ASSERT_EQ(Env.Prompts.Errors.size(), 1u);
  EXPECT_EQ(Env.Prompts.Errors[0], "Choose a file format for the profile \"New Video Profile\"");
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->CurrentProfile(), added);
  EXPECT_FALSE(std::filesystem::exists(profiles::ProfileFileName()));

  // With an extension set the second save succeeds and adds no error, so the count stays at one.
  Frame().edtExtension->setText(".mkv");
  Form->actSaveExit->trigger();
  EXPECT_EQ(Env.Prompts.Errors.size(), 1u);
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_TRUE(std::filesystem::exists(profiles::ProfileFileName()));
}

// With a directory at the file's path the write fails. The error includes the path and the editor
// stays open so the edits are not lost.
TEST_F(ProfileEditor, AFailedSaveShowsTheErrorAndKeepsTheEditorOpen) {
  // A folder where the file should be cannot be replaced by the file.
  std::filesystem::create_directories(profiles::ProfileFileName());
  Open("MP3 Audio");
  Form->actSaveExit->trigger();
  ASSERT_EQ(Env.Prompts.Errors.size(), 1u);
  EXPECT_NE(Env.Prompts.Errors[0].find(profiles::ProfileFileName()), std::string::npos) << Env.Prompts.Errors[0];
  EXPECT_TRUE(Form->isVisible());
}

// OnNextModal runs inside the dialog's own event loop. ShowProfileEditor returns whichever profile
// is current when the dialog closes, here row 2 ("MP3 Audio 256").
TEST_F(ProfileEditor, ShowProfileEditorGivesTheProfileCurrentAtTheEnd) {
  OnNextModal([](QWidget* dialog) {
    auto& form = dynamic_cast<gui::TFormEditProfile&>(*dialog);
    form.lstProfile->setCurrentRow(2);
    form.close();
  });
  EXPECT_EQ(gui::ShowProfileEditor(nullptr, List, Profile("MP3 Audio")), &Profile("MP3 Audio 256"));
  // Closing without "Save and Exit" writes no file; the change stays in memory.
  EXPECT_FALSE(std::filesystem::exists(profiles::ProfileFileName()));
}

// When every profile of the category is deleted, nothing is current at the close and the caller
// gets nullptr. The deletions stay in List.
TEST_F(ProfileEditor, ShowProfileEditorGivesNoneWhenItsProfilesWereDeleted) {
  const int before = List.Count();
  OnNextModal([](QWidget* dialog) {
    auto& form = dynamic_cast<gui::TFormEditProfile&>(*dialog);
    for (int i = 0; i < 3; ++i) form.actDelete->trigger();
    form.close();
  });
  EXPECT_EQ(gui::ShowProfileEditor(nullptr, List, Profile("MP3 Audio")), nullptr);
  EXPECT_EQ(List.Count(), before - 3);
}

}  // namespace
}  // namespace vc::test

namespace vc::test {
namespace {

// H264 starts in "Bit rate" mode with the quality box disabled. Choosing constant quality swaps
// which of the bit rate and quality boxes is enabled, sets the range to 0–51 and starts the
// quality at 23.
TEST_F(ProfileEditor, ConstantQualityIsOfferedWhereTheEncoderHasIt) {
  Open("Apple TV H264 Video(320x240)");
  gui::TFrameProfile& frame = Frame();
  auto& profile = dynamic_cast<TAVCustomVideoProfile&>(Profile("Apple TV H264 Video(320x240)"));
  EXPECT_EQ(frame.cbbQualityMode->currentText().toStdString(), "Bit rate");
  EXPECT_TRUE(frame.cbbQualityMode->isEnabled());
  EXPECT_FALSE(frame.seQuality->isEnabled());

  Choose(*frame.cbbQualityMode, "Constant quality");
  EXPECT_EQ(profile.QualityMode, profiles::TVideoQualityMode::vqConstantQuality);
  EXPECT_TRUE(frame.seQuality->isEnabled());
  EXPECT_FALSE(frame.cbbVideoBitrate->isEnabled());
  EXPECT_EQ(frame.seQuality->maximum(), 51);
  EXPECT_EQ(profile.VideoQuality, 23);  // libx264's own default to start from
  frame.seQuality->setValue(19);
  EXPECT_EQ(profile.VideoQuality, 19);

  // Today's encoders are chosen by their names and keep the mode.
  Choose(*frame.cbbVideoEncoder, "AV1");
  EXPECT_EQ(profile.VideoEncoder, profiles::TCustomVideoEncoder::AV1);
  EXPECT_EQ(frame.seQuality->maximum(), 63);
  EXPECT_EQ(profile.VideoQuality, 19);
  Choose(*frame.cbbAudioEncoder, "OPUS");
  EXPECT_EQ(profile.AudioEncoder, profiles::TCustomAudioEncoder::OPUS);

  // An encoder without the mode takes its bit rate again.
  Choose(*frame.cbbVideoEncoder, "MPEG4");
  EXPECT_EQ(profile.QualityMode, profiles::TVideoQualityMode::vqBitrate);
  EXPECT_FALSE(frame.cbbQualityMode->isEnabled());
  EXPECT_FALSE(frame.seQuality->isEnabled());
  EXPECT_TRUE(frame.cbbVideoBitrate->isEnabled());
  // After the switch back the profile still applies to a fresh set of options without failing.
  engine::TAVConvertOptions options;
  EXPECT_TRUE(profile.Apply(options));
}

}  // namespace
}  // namespace vc::test
