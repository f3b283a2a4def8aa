/*
 * The editor keeps two lists in step with the profile list: lstCategory names the categories, and
 * lstProfile holds one entry for each custom profile of FListedCategory, with a pointer to that
 * profile in the entry's data. Changes made by code run under signal blockers and then go through
 * selectProfile, which sets FCurrentProfile, shows it in FrameProfile and updates Delete; clicks
 * reach the same path through the row-changed slots. Toolbar actions run inside Guarded, which
 * saveAndExit relies on to report its error while the editor stays open.
 */
#include "gui/FormEditProfile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompts.h"
#include "gui/DialogPlacement.h"
#include "gui/FrameProfile.h"
#include "gui/Guarded.h"
#include "profiles/AVCustomVideoProfile.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileFile.h"

namespace vc::gui {

namespace {
// Holds a raw pointer to the profile; the entry does not own it.
constexpr int kProfileRole = Qt::UserRole;  // the entry's profile
}

TFormEditProfile::TFormEditProfile(profiles::TAVProfileList& list, QWidget* parent) : QDialog(parent), FList(list) {
  setObjectName(QStringLiteral("FormEditProfile"));
  setWindowTitle(QStringLiteral("Edit Profile"));

  lstCategory = new QListWidget;
  lstCategory->setObjectName(QStringLiteral("lstCategory"));
  lstCategory->setFixedWidth(150);
  // "Images" is left out whatever its case.
  for (const std::string& category : FList.Categories.Lines())
    if (!base::SameText(category, "Images")) lstCategory->addItem(QString::fromStdString(category));

  tlbProfile = new QToolBar;
  tlbProfile->setObjectName(QStringLiteral("tlbProfile"));
  tlbProfile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Each action's effect runs inside Guarded, so an exception from it is caught there rather than
  // leaving the slot.
  const auto make = [this](const char* caption, const char* hint, QStyle::StandardPixmap image,
                           std::function<void()> effect) {
    QAction* action = tlbProfile->addAction(style()->standardIcon(image), QString::fromLatin1(caption));
    action->setToolTip(QString::fromLatin1(hint));
    connect(action, &QAction::triggered, this, [effect = std::move(effect)] { Guarded(effect); });
    return action;
  };
  actNewAudio = make("New Audio", "New Audio Profile", QStyle::SP_MediaVolume, [this] {
    addProfile(std::make_unique<profiles::TAVCustomAudioProfile>(), "New Audio Profile");
  });
  actNewVideo = make("New Video", "New Video Profile", QStyle::SP_MediaPlay, [this] {
    addProfile(std::make_unique<profiles::TAVCustomVideoProfile>(), "New Video Profile");
  });
  actDelete = make("Delete", "Delete Profile", QStyle::SP_TrashIcon, [this] { deleteProfile(); });
  actSaveExit = make("Save and Exit", "Save and Exit", QStyle::SP_DialogSaveButton, [this] { saveAndExit(); });

  lstProfile = new QListWidget;
  lstProfile->setObjectName(QStringLiteral("lstProfile"));
  lstProfile->setFixedHeight(150);
  FrameProfile = new TFrameProfile;
  // Editing the description renames the current entry at once.
  FrameProfile->OnDescriptionChange = [this](const QString& text) {
    if (QListWidgetItem* item = lstProfile->currentItem()) item->setText(text);
  };

  auto* right = new QVBoxLayout;
  right->addWidget(tlbProfile);
  right->addWidget(lstProfile);
  right->addWidget(FrameProfile);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lstCategory);
  layout->addLayout(right);
  FixDialogBorder(*this);

  connect(lstCategory, &QListWidget::currentRowChanged, this, &TFormEditProfile::lstCategoryClick);
  connect(lstProfile, &QListWidget::currentRowChanged, this, &TFormEditProfile::lstProfileClick);
  // Delete stays disabled until selectProfile decides otherwise.
  actDelete->setEnabled(false);
}

void TFormEditProfile::SetCurrentProfile(profiles::TAVCustomAudioProfile* profile) {
  int categoryRow = -1;
  if (profile) {
    // The first category that matches without regard to case wins.
    for (int i = 0; i < lstCategory->count() && categoryRow < 0; ++i)
      if (base::SameText(lstCategory->item(i)->text().toStdString(), profile->Category)) categoryRow = i;
  }
  {
    // Blocked so that lstCategoryClick does not fill the list and select its first profile; this
    // method does both for the given profile.
    const QSignalBlocker quiet(lstCategory);
    lstCategory->setCurrentRow(categoryRow);
  }
  // A profile of a category the list does not name still shows among its own category's.
  if (categoryRow >= 0)
    FListedCategory = lstCategory->item(categoryRow)->text();
  else
    FListedCategory = profile ? QString::fromStdString(profile->Category) : QString();
  fillProfiles(FListedCategory);
  int profileRow = -1;
  // Profiles are matched by pointer; when none matches, the row stays -1 and nothing is shown.
  for (int i = 0; i < lstProfile->count() && profileRow < 0; ++i)
    if (profileAt(i) == profile) profileRow = i;
  selectProfile(profileRow);
}

void TFormEditProfile::lstCategoryClick() {
  const int row = lstCategory->currentRow();
  // Row -1 comes only while the list has no current row, and is ignored.
  if (row < 0) return;
  FListedCategory = lstCategory->item(row)->text();
  fillProfiles(FListedCategory);
  // An empty category leaves nothing to show; the next category chosen shows its first profile.
  selectProfile(lstProfile->count() > 0 ? 0 : -1);
}

void TFormEditProfile::lstProfileClick() {
  const int row = lstProfile->currentRow();
  if (row >= 0) selectProfile(row);
}

void TFormEditProfile::fillProfiles(const QString& category) {
  // Blocked so the clear and the additions do not call lstProfileClick with rows that are about to
  // change.
  const QSignalBlocker quiet(lstProfile);
  lstProfile->clear();
  // Only custom profiles can be edited; the categories shown hold no others.
  for (profiles::TAVProfile* profile : FList.ProfilesOfCategory(category.toStdString())) {
    // Custom video profiles pass the cast too, since addProfile stores them as this type.
    auto* custom = dynamic_cast<profiles::TAVCustomAudioProfile*>(profile);
    if (custom) addEntry(*custom);
  }
}

void TFormEditProfile::addEntry(profiles::TAVCustomAudioProfile& profile) {
  auto* item = new QListWidgetItem(QString::fromStdString(profile.Description), lstProfile);
  item->setData(kProfileRole, QVariant::fromValue(static_cast<void*>(&profile)));
}

profiles::TAVCustomAudioProfile* TFormEditProfile::profileAt(int row) const {
  const QListWidgetItem* item = lstProfile->item(row);
  // Any row outside the list, -1 included, gives null, so selectProfile(-1) shows no profile.
  return item ? static_cast<profiles::TAVCustomAudioProfile*>(item->data(kProfileRole).value<void*>()) : nullptr;
}

void TFormEditProfile::selectProfile(int row) {
  {
    const QSignalBlocker quiet(lstProfile);
    lstProfile->setCurrentRow(row);
  }
  FCurrentProfile = profileAt(row);
  FrameProfile->ShowProfile(FCurrentProfile);
  // Every change of the list ends here.
  actDelete->setEnabled(lstProfile->count() > 0);
}

void TFormEditProfile::addProfile(std::unique_ptr<profiles::TAVCustomAudioProfile> profile, const char* description) {
  profile->Description = description;
  // Add gives back the stored profile, whose type is the one just added. Its category is set
  // afterwards from the listed category, trimmed.
  auto& added = static_cast<profiles::TAVCustomAudioProfile&>(FList.Add(std::move(profile)));
  added.Category = FListedCategory.trimmed().toStdString();
  {
    const QSignalBlocker quiet(lstProfile);
    // Blocked so the new row does not call lstProfileClick; selectProfile then picks the last row,
    // which is the new entry.
    addEntry(added);
  }
  selectProfile(lstProfile->count() - 1);
}

void TFormEditProfile::deleteProfile() {
  const int row = lstProfile->currentRow();
  profiles::TAVCustomAudioProfile* profile = profileAt(row);
  if (!profile) return;
  if (!base::Prompts().AskYesNo("Are you sure to delete the profile?")) return;
  // Nothing refers to the profile any more when it goes.
  selectProfile(-1);
  {
    const QSignalBlocker quiet(lstProfile);
    // Only the list item is freed here; the profile itself is deleted by FList.
    delete lstProfile->takeItem(row);
  }
  FList.Delete(*profile);
  // Deleting row 2 of four selects row 1; deleting row 0 selects the new row 0; deleting the only
  // entry leaves none.
  selectProfile(lstProfile->count() == 0 ? -1 : row > 0 ? row - 1 : 0);
}

void TFormEditProfile::saveAndExit() {
  // A profile without an extension would name targets without one: it is shown for the user to
  // choose its format, and nothing is written.
  for (int i = 0; i < FList.Count(); ++i) {
    // The first profile without an extension stops the save, and video profiles are checked too.
    auto* custom = dynamic_cast<profiles::TAVCustomAudioProfile*>(&FList.Items(i));
    if (!custom || !custom->Extension().empty()) continue;
    // Switches to the profile's category if needed, so the user sees the profile that the message
    // names.
    SetCurrentProfile(custom);
    throw base::EVelocastError(
        base::Format("Choose a file format for the profile \"%s\"", custom->Description.c_str()));
  }
  // A file that cannot be written raises its error in the error box and keeps the editor open.
  profiles::SaveProfiles(FList);
  // Reached only when the save did not throw.
  accept();
}

profiles::TAVProfile* ShowProfileEditor(QWidget* parent, profiles::TAVProfileList& list,
                                        profiles::TAVCustomAudioProfile& profile) {
  TFormEditProfile form(list, parent);
  form.SetCurrentProfile(&profile);
  CentreOnDesktop(form);
  // The result of exec is not used: the current profile is returned whether the editor was saved
  // or simply closed.
  form.exec();
  return form.CurrentProfile();
}

}  // namespace vc::gui
