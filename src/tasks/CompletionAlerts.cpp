/*
 * Builds the completion alert's text and its folder action, and provides the process-wide alerts
 * service, which is constructed with an alerts object that shows nothing.
 */
#include "tasks/CompletionAlerts.h"

#include <filesystem>

#include "base/Format.h"
#include "base/PlatformActions.h"
#include "base/Prompts.h"

namespace vc::tasks {

std::string CompletionAlertMessage(const std::string& targetFile, TRunOutcome outcome) {
  // Only Stopped gets its own wording; every other outcome reads as generated.
  if (outcome == TRunOutcome::Stopped)
    return base::Format("%s holds what was converted until the stop.", targetFile.c_str());
  return base::Format("%s was generated.", targetFile.c_str());
}

void CompletionAlertFolderClick(const std::string& targetFile) {
  std::error_code ec;
  // The error_code overload turns a failed check into false, so an unreadable path also gets the
  // error box.
  if (std::filesystem::is_regular_file(targetFile, ec))
    base::PlatformActions().ShowFile(targetFile);
  else
    base::Prompts().ShowError(base::Format("%s does not exists.", targetFile.c_str()));
}

namespace {
class TSilentAlerts final : public ICompletionAlerts {
 public:
  void Show(const std::string&, TRunOutcome) override {}
};
TSilentAlerts silentAlerts;
base::TService<ICompletionAlerts> alertsService(&silentAlerts);
}  // namespace

base::TService<ICompletionAlerts>& CompletionAlertsService() { return alertsService; }

}  // namespace vc::tasks
