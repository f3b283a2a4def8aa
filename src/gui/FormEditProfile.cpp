#include "gui/FormEditProfile.h"

#include "profiles/AVCustomAudioProfile.h"

namespace vc::gui {

// Placeholder until the editor is built: nothing changes.
profiles::TAVProfile* ShowProfileEditor(QWidget*, profiles::TAVProfileList&, profiles::TAVCustomAudioProfile& profile) {
  return &profile;
}

}  // namespace vc::gui
