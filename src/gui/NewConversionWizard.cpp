#include "gui/NewConversionWizard.h"

#include "gui/DialogPlacement.h"
#include "gui/FormNewConversion.h"
#include "tasks/ConversionSettings.h"

namespace vc::gui {

std::unique_ptr<tasks::TConversionSettings> ShowNewConversionWizard(QWidget* parent, profiles::TAVProfileList& profiles,
                                                                    const std::string& sourceFile,
                                                                    const tasks::TConvertingNode* queue) {
  TFormNewConversion form(profiles, parent);
  form.Queue = queue;
  CentreOnDesktop(form);
  form.SetSourceFile(sourceFile);
  if (form.exec() != QDialog::Accepted) return nullptr;
  return form.TakeResult();
}

}  // namespace vc::gui
