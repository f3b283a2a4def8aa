#pragma once
// What only the task tests share: the UI thread and recording completion alerts.
#include <functional>
#include <string>
#include <vector>

#include "base/Dispatcher.h"
#include "support/TestSupport.h"
#include "tasks/CompletionAlerts.h"

namespace vc::test {

// The UI thread of a test: a queue dispatcher installed while alive.
class TUiThread final {
 public:
  // Serves the workers' calls until done() holds; false when a minute passes without it (a guard
  // against a hang, not a timing condition).
  bool PumpUntil(const std::function<bool()>& done);
  base::TQueueDispatcher Dispatcher;

 private:
  base::TScopedService<base::IDispatcher> FInstalled{base::DispatcherService(), Dispatcher};
};

// Records the alerts instead of showing them. Installs itself.
class TRecordingAlerts final : public tasks::ICompletionAlerts {
 public:
  void Show(const std::string& targetFile, tasks::TRunOutcome outcome) override {
    Shown.push_back(targetFile);
    Outcomes.push_back(outcome);
  }
  std::vector<std::string> Shown;
  std::vector<tasks::TRunOutcome> Outcomes;

 private:
  base::TScopedService<tasks::ICompletionAlerts> FInstalled{tasks::CompletionAlertsService(), *this};
};

}  // namespace vc::test
