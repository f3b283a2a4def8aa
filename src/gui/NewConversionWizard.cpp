#include "gui/NewConversionWizard.h"

#include "base/Errors.h"
#include "gui/DialogPlacement.h"
#include "gui/FormNewConversion.h"
#include "media/StreamProtocol.h"
#include "media/StreamTable.h"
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

void ReleaseUnusedDvdStream(const std::string& sourceUrl) {
  try {
    media::StreamTable().Discard(media::ParseStreamUrl(sourceUrl));
  } catch (const base::EVelocastError&) {
    // Not a stream URL: nothing of ours to give back.
  }
}

}  // namespace vc::gui
