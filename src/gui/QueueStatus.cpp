/*
 * Polls the queue once a second and updates two things. The status label is rewritten on every
 * tick. The task bar progress is pushed only when the whole percent changes, with FShownPercent
 * remembering the last value sent.
 */
#include "gui/QueueStatus.h"

#include <QLabel>
#include <QStatusBar>
#include <cmath>

#include "tasks/ConvertingNode.h"

namespace vc::gui {

namespace {
constexpr int UpdateIntervalMs = 1000;
}

TQueueStatus::TQueueStatus(QStatusBar& bar, std::function<const tasks::TConvertingNode*()> queue,
                           std::unique_ptr<ITaskbarProgress> taskbar, QObject* parent)
    : QObject(parent), FQueue(std::move(queue)), FTaskbar(std::move(taskbar)), FLabel(new QLabel) {
  FLabel->setObjectName(QStringLiteral("lblQueueStatus"));
  bar.addPermanentWidget(FLabel);
  // The lambda is tied to this as its context, so it is disconnected when this object is
  // destroyed.
  connect(&FTimer, &QTimer::timeout, this, [this] { Update(); });
  FTimer.start(UpdateIntervalMs);
}

void TQueueStatus::Update() {
  const tasks::TConvertingNode* queue = FQueue ? FQueue() : nullptr;
  const tasks::TQueueProgress progress = queue ? queue->Progress() : tasks::TQueueProgress{};
  FLabel->setText(QString::fromStdString(tasks::QueueStatusText(progress)));
  // Floor, not rounding: a fraction of 0.999 gives 99, so 100 appears only when the fraction
  // reaches 1. An idle queue gives -1.
  const int percent = progress.Busy() ? static_cast<int>(std::floor(progress.Fraction * 100)) : -1;
  // Without a task bar, FShownPercent is never updated, but the label was already set above.
  if (percent == FShownPercent || !FTaskbar) return;
  FShownPercent = percent;
  // -1 turns into Show(0.0, false), which hides the bar.
  FTaskbar->Show(percent < 0 ? 0.0 : percent / 100.0, percent >= 0);
}

}  // namespace vc::gui
