/*
 * Runs the new-conversion dialog modally, for one source file or for a list, and hands the caller
 * the settings it produced. Both overloads set the queue and centre the form before giving it its
 * sources, and they give an empty result when the dialog is not accepted.
 */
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

std::vector<std::unique_ptr<tasks::TConversionSettings>> ShowNewConversionWizard(
    QWidget* parent, profiles::TAVProfileList& profiles, const std::vector<std::string>& sourceFiles,
    const tasks::TConvertingNode* queue) {
  TFormNewConversion form(profiles, parent);
  form.Queue = queue;
  CentreOnDesktop(form);
  form.SetSourceFiles(sourceFiles);
  if (form.exec() != QDialog::Accepted) return {};
  return form.TakeResults();
}

}  // namespace vc::gui
