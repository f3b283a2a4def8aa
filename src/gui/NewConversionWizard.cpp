#include "gui/NewConversionWizard.h"

#include "gui/DialogPlacement.h"
#include "gui/FormNewConversion.h"
#include "tasks/ConversionSettings.h"

namespace vc::gui {

std::unique_ptr<tasks::TConversionSettings> ShowNewConversionWizard(QWidget* parent, profiles::TAVProfileList& profiles,
                                                                    const std::string& sourceFile) {
  TFormNewConversion form(profiles, parent);
  CentreOnDesktop(form);
  form.SetSourceFile(sourceFile);
  if (form.exec() != QDialog::Accepted) return nullptr;
  return form.TakeResult();
}

}  // namespace vc::gui
