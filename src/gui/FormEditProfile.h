#pragma once
// The profile editor as the wizard calls it.
class QWidget;

namespace vc::profiles {
class TAVCustomAudioProfile;
class TAVProfile;
class TAVProfileList;
}  // namespace vc::profiles

namespace vc::gui {

// Shows the profile editor modally on `list`, starting on `profile` (a custom profile of that
// list), and gives the profile that was current when the editor closed: one that is still in the
// list, or null when the editor ended on none (its last profile deleted). "Save and Exit" writes
// the profile file; every other change stays in the list in memory.
profiles::TAVProfile* ShowProfileEditor(QWidget* parent, profiles::TAVProfileList& list,
                                        profiles::TAVCustomAudioProfile& profile);

}  // namespace vc::gui
