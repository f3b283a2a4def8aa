#pragma once
// TQueueStatus: the queue's batch in the main window's status bar (running, waiting and done
// counts, the time left) and as the task bar entry's progress; brought up to date every second.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "gui/TaskbarProgress.h"

class QLabel;
class QStatusBar;

namespace vc::tasks {
class TConvertingNode;
}

namespace vc::gui {

class TQueueStatus final : public QObject {
 public:
  // queue gives the queue when there is one; the label is added to bar.
  TQueueStatus(QStatusBar& bar, std::function<const tasks::TConvertingNode*()> queue,
               std::unique_ptr<ITaskbarProgress> taskbar, QObject* parent = nullptr);
  // Shows the queue as it is now; the task bar hears only of changes (whole percents).
  void Update();
  QLabel* Label() const { return FLabel; }

 private:
  std::function<const tasks::TConvertingNode*()> FQueue;
  std::unique_ptr<ITaskbarProgress> FTaskbar;
  QLabel* FLabel;
  QTimer FTimer;
  int FShownPercent = -1;  // what the task bar shows; -1 no bar
};

}  // namespace vc::gui
