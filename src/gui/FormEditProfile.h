#pragma once
// TFormEditProfile ("Edit Profile"): the custom profiles by category, with new audio and video
// profiles, deletion, and "Save and Exit" that writes the profile file. Every edit, addition and
// deletion acts on the profile list at once; closing the window otherwise keeps the changes in
// memory without writing the file.
#include <QDialog>
#include <memory>

class QAction;
class QListWidget;
class QToolBar;

namespace vc::profiles {
class TAVCustomAudioProfile;
class TAVProfile;
class TAVProfileList;
}  // namespace vc::profiles

namespace vc::gui {

class TFrameProfile;

class TFormEditProfile final : public QDialog {
 public:
  // FormCreate: the categories of list, without "Images".
  explicit TFormEditProfile(profiles::TAVProfileList& list, QWidget* parent = nullptr);

  // The profile shown; none after the last profile of a category was deleted, or while the
  // chosen category has no profile.
  profiles::TAVCustomAudioProfile* CurrentProfile() const { return FCurrentProfile; }
  // Selects the profile's category (found without regard to case) and lists its profiles, then
  // selects and shows the profile.
  void SetCurrentProfile(profiles::TAVCustomAudioProfile* profile);

  QListWidget* lstCategory;
  QListWidget* lstProfile;  // the custom profiles of the chosen category, by description
  QToolBar* tlbProfile;
  QAction* actNewAudio;
  QAction* actNewVideo;
  QAction* actDelete;
  QAction* actSaveExit;
  TFrameProfile* FrameProfile;

 private:
  void lstCategoryClick();
  void lstProfileClick();
  // Lists the custom profiles of category.
  void fillProfiles(const QString& category);
  // Appends the entry of profile to lstProfile.
  void addEntry(profiles::TAVCustomAudioProfile& profile);
  // Selects the entry at row (none for -1) and shows its profile.
  void selectProfile(int row);
  profiles::TAVCustomAudioProfile* profileAt(int row) const;
  void addProfile(std::unique_ptr<profiles::TAVCustomAudioProfile> profile, const char* description);
  void deleteProfile();
  void saveAndExit();

  profiles::TAVProfileList& FList;
  profiles::TAVCustomAudioProfile* FCurrentProfile = nullptr;  // not owned
  QString FListedCategory;  // the category whose profiles lstProfile lists
};

// Shows the profile editor modally on `list`, starting on `profile` (a custom profile of that
// list), and gives the profile that was current when the editor closed: one that is still in the
// list, or null when the editor ended on none (its last profile deleted). "Save and Exit" writes
// the profile file; every other change stays in the list in memory.
profiles::TAVProfile* ShowProfileEditor(QWidget* parent, profiles::TAVProfileList& list,
                                        profiles::TAVCustomAudioProfile& profile);

}  // namespace vc::gui
