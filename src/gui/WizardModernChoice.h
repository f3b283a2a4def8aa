#pragma once
// TWizardModernChoice: the wizard's part for a Modern profile: what the profile makes (encoders,
// quality mode, container) and, for one that encodes video, the frame size the picture is fitted
// into ("Source", "2160p" ... "480p"). Hidden for every other profile, which shows its facts in
// the profile frame.
#include <QWidget>

#include "profiles/FitSizes.h"

class QComboBox;
class QLabel;

namespace vc::profiles {
class TAVProfile;
}

namespace vc::gui {

class TWizardModernChoice final : public QWidget {
 public:
  explicit TWizardModernChoice(QWidget* parent = nullptr);

  // Shows the facts and the size choice of profile, or hides the part; none hides it. The size
  // chosen stays while the user moves between Modern profiles.
  void ShowProfile(const profiles::TAVProfile* profile);
  // The size the request gets: the chosen one where the profile offers the choice, else Source.
  profiles::TFitSize Choice() const;

  QLabel* lblFacts = nullptr;
  QComboBox* cbbFitSize = nullptr;

 private:
  bool FOffersSize = false;
};

}  // namespace vc::gui
