#pragma once
// TFormNewConversion: the wizard in which a conversion is composed. Page 1 takes the source (a
// media file or a DVD title), the profile by category, the history category, the target file
// and the part to convert, marked in the preview; page 2 the video filters. The one preview
// beside both pages plays the source through those filters. Finishing composes the option set
// and keeps the conversion's settings for the caller. With several source files the wizard
// composes a batch: their list stands where the preview is, the target is a folder, and finishing
// makes one conversion per file with the same profile, filters and category.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tasks/ConversionComposer.h"
#include "tasks/ConversionSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace vc::engine {
class TAVConvertOptions;
}
namespace vc::profiles {
class TAVProfile;
class TAVProfileList;
}  // namespace vc::profiles
namespace vc::tasks {
class TConvertingNode;
}

namespace vc::gui {

class TFramePreview;
class TFrameVideoInfo;
class TWizardModernChoice;
class TVirtualTreeEdit;
class TWizardBatchList;
class TWizardDvdTab;
class TWizardFilterPage;
class TWizardTrackChoice;

// The files a source dialog gave; none when the user cancelled. Made implicitly from one name
// (empty for none) or from a list, so a dialog may answer with either.
struct TChosenFiles {
  TChosenFiles() = default;
  TChosenFiles(std::string file) {
    if (!file.empty()) Files.push_back(std::move(file));
  }
  TChosenFiles(std::vector<std::string> files) : Files(std::move(files)) {}
  std::vector<std::string> Files;
};

// The wizard's size when the configuration holds none, in pixels.
inline constexpr int WizardDefaultWidth = 893;
inline constexpr int WizardDefaultHeight = 434;

// The source file dialog's filter, in the stored "description|patterns|..." form.
extern const char* const kSourceFileFilter;

class TFormNewConversion final : public QDialog {
 public:
  // The categories and profiles come from profiles, which the edit-profile button may change.
  explicit TFormNewConversion(profiles::TAVProfileList& profiles, QWidget* parent = nullptr);
  ~TFormNewConversion() override;
  TFormNewConversion(const TFormNewConversion&) = delete;
  TFormNewConversion& operator=(const TFormNewConversion&) = delete;

  // Sets the source edit's text, which runs the source change as a chosen file does (without the
  // probe).
  void SetSourceFile(const std::string& file);
  // Several files make a batch: those that open as video or audio are listed, and an error box
  // names the others. One file (or one left) is SetSourceFile.
  void SetSourceFiles(const std::vector<std::string>& files);
  // Several source files on the "Video File" tab: the target is a folder.
  bool IsBatch() const;

  // On the "Video File" tab the source file exists; on the "Dvd" tab a title is selected.
  bool IsSourceValid() const;
  // The source is valid, the target is not blank and a profile is selected.
  bool IsReady() const;
  bool HasProfile() const;
  // The profile selected in cbbProfile. Requires HasProfile().
  profiles::TAVProfile& CurrentProfile() const;

  // The source path, or on the "Dvd" tab the "stream:N" URL of a new title stream over the chosen
  // title, angle and chapters. Raises the title stream's errors.
  std::string GetSourceUrl();
  // Opens the preview on the source when it is valid, otherwise stops it.
  void UpdatePreview();
  // Names the target after the source with the profile's extension, in the category folder, under
  // a name that is free (no file, no target of the queue's tasks).
  void UpdateTargetFile();
  // Puts the target's file name into the category folder; a proposed name is proposed afresh.
  void MoveTargetToCategory();

  // The tasks whose targets are taken; null when there is no queue. Not owned.
  const tasks::TConvertingNode* Queue = nullptr;

  // The settings the conversion composer makes of the wizard's choices: source (a new title
  // stream on the "Dvd" tab, which the conversion then owns), target, profile, category, the
  // filters of page 2 (whichever page the user finishes on), and the range marked in the
  // preview. Stops the preview.
  std::unique_ptr<tasks::TConversionSettings> GetConversionSettings();
  // The settings the finish button made; null before, and after a cancel.
  std::unique_ptr<tasks::TConversionSettings> TakeResult() { return std::move(FResult); }
  // Every conversion the finish button made: one per file of a batch, otherwise TakeResult's.
  std::vector<std::unique_ptr<tasks::TConversionSettings>> TakeResults();

  // Enables page 1's next and finish buttons by IsReady (the 300 ms timer runs it).
  void tmrUpdateTimer();

  // Asks for a source file with a Qt filter; "" when the user cancels. Asks for a target file
  // starting at the current one. Replaceable, as a test cannot answer the platform's dialogs.
  std::function<TChosenFiles(QWidget* parent, const QString& filter)> SourceFileDialog;
  std::function<std::string(QWidget* parent, const std::string& current)> TargetFileDialog;
  // Asks for a batch's target folder starting at the current one; "" when the user cancels.
  std::function<std::string(QWidget* parent, const std::string& current)> TargetFolderDialog;

  QStackedWidget* pages = nullptr;
  QWidget* pgSettings = nullptr;
  QWidget* pgFilter = nullptr;
  QTabWidget* tabSource = nullptr;
  QWidget* tsVideoFile = nullptr;
  TWizardDvdTab* tsDvd = nullptr;
  QLineEdit* edtSource = nullptr;
  QToolButton* btnSource = nullptr;
  QComboBox* cbbCategory = nullptr;
  // The history category the conversion is filed into; its folder receives the target.
  TVirtualTreeEdit* vteCategory = nullptr;
  QComboBox* cbbProfile = nullptr;
  QToolButton* btnEditProfile = nullptr;
  QLineEdit* edtSavePath = nullptr;
  QToolButton* btnSavePath = nullptr;
  TFrameVideoInfo* FrameVideoInfoDst = nullptr;
  TWizardModernChoice* ModernChoice = nullptr;
  TFramePreview* FramePreview = nullptr;
  TWizardBatchList* BatchList = nullptr;  // in the preview's place for a batch
  TWizardFilterPage* FilterPage = nullptr;
  TWizardTrackChoice* TrackChoice = nullptr;
  QPushButton* btnBack = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnFinish = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* tmrUpdate = nullptr;

 protected:
  // Refused while a DVD title is being taken over.
  void reject() override;
  // Keeps the wizard's size in the configuration, however it closes.
  void done(int result) override;

 private:
  void createControls();
  QWidget* createSettingsPage();
  QWidget* createFilterPage();
  QWidget* createSourceFileTab();
  void showPage(QWidget* page);
  bool onDvdTab() const;

  void sourceChange();
  void chooseSourceFile();
  void chooseTargetFile();
  void cbbCategoryChange();
  void cbbProfileChange();
  void editProfile();
  // Selects profile and its category as the user would; without one (or without its category in
  // the list) the current category's first profile.
  void selectProfile(const profiles::TAVProfile* profile);
  void finish();
  // The batch's parts: the list or the preview shown, the folder asked for, one conversion per file.
  void showSourceView();
  void chooseTargetFolder();
  void finishBatch();
  // What every conversion of the wizard shares: profile, the filters when on their page, category.
  tasks::TConversionRequest choicesRequest();
  // The profile, category and size this wizard ends with become the configuration's.
  void rememberChoices(bool finished);
  // The profile the configuration names as the last chosen; null when there is none.
  const profiles::TAVProfile* lastProfile() const;
  // The category picker on the last category used, or on the root with the output folder.
  void restoreCategory();
  // The title, angle and chapters chosen on the "Dvd" tab. Requires a selected title.
  tasks::TDvdTitleChoice dvdChoice() const;
  // Destroys the last title stream made unless an input has taken it.
  void releaseDvdStream();
  // The free name UpdateTargetFile proposes; nothing without a profile and a source.
  std::optional<std::string> proposedTarget();
  // Sets the proposed name as the target; false when there is none.
  bool proposeTarget();

  profiles::TAVProfileList& FProfileList;
  std::vector<profiles::TAVProfile*> FProfiles;  // one per entry of cbbProfile
  std::string FProposedTarget;  // the last name the wizard proposed; one the user typed differs
  int32_t FDvdStream = 0;  // stream number of the last title stream made; 0 for none
  std::unique_ptr<tasks::TConversionSettings> FResult;
  std::vector<std::unique_ptr<tasks::TConversionSettings>> FResults;  // a batch's
};

}  // namespace vc::gui
