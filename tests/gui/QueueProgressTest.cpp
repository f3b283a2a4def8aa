// The queue as a whole in the desktop: waiting rows with their place, the status bar's counts,
// the task bar entry's progress and the launcher signal that carries it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QVariantMap>

#include "DesktopFixture.h"
#include "gui/QueueStatus.h"
#include "gui/TaskbarProgress.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

using tasks::TAVTaskStatus;

// What the task bar entry was told, in order.
class TRecordingTaskbar final : public gui::ITaskbarProgress {
 public:
  explicit TRecordingTaskbar(std::vector<std::pair<double, bool>>& shown) : FShown(shown) {}
  void Show(double fraction, bool visible) override { FShown.emplace_back(fraction, visible); }

 private:
  std::vector<std::pair<double, bool>>& FShown;
};

TEST_F(DesktopTest, WaitingTasksShowTheirPlaceAndTheStatusBarCountsTheBatch) {
  Start();
  tasks::Configuration().PerformanceOptions.ConversionsAtOnce = 1;
  std::vector<std::pair<double, bool>> taskbar;
  gui::TQueueStatus status(*Form().statusBar(), [this] { return Form().ConvertingNode(); },
                           std::make_unique<TRecordingTaskbar>(taskbar));
  tasks::TConvertingTask& first = Admit("1.avi", 0, GuiLongClip());
  tasks::TConvertingTask& second = Admit("2.avi");
  tasks::TConvertingTask& third = Admit("3.avi");
  EXPECT_EQ(second.Status, TAVTaskStatus::stWaiting);
  EXPECT_EQ(Cell(&second, 6), "Waiting (1)");
  EXPECT_EQ(Cell(&third, 6), "Waiting (2)");
  const QModelIndex waitingCell = ListModel().index(ListModel().RowOf(&third), 0);
  EXPECT_EQ(waitingCell.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(),
            gui::TdmGlobal::ListImage(tasks::siWaiting).pixmap(16).toImage());
  EXPECT_TRUE(waitingCell.data(Qt::ToolTipRole).toString().contains("number 2 in line"));
  EXPECT_FALSE(waitingCell.sibling(waitingCell.row(), 6).data(gui::TTaskListModel::ProgressRole).isValid()) << "no bar for a task that has not begun";

  status.Update();
  EXPECT_EQ(status.Label()->text().left(30), "Running: 1  Waiting: 2  Done: ");
  ASSERT_EQ(taskbar.size(), 1u);
  EXPECT_TRUE(taskbar[0].second);

  // A waiting task can be stopped, not started or paused; the one behind it moves up.
  Focus(&second);
  Form().UpdateActions();
  EXPECT_FALSE(Form().actStartTask->isEnabled());
  EXPECT_FALSE(Form().actPauseTask->isEnabled());
  EXPECT_TRUE(Form().actStopTask->isEnabled());
  Form().actStopTask->trigger();
  EXPECT_EQ(second.Status, TAVTaskStatus::stError);
  EXPECT_EQ(Cell(&third, 6), "Waiting (1)");
  Form().UpdateActions();
  EXPECT_TRUE(Form().actStartTask->isEnabled());
  Form().actStartTask->trigger();  // the user starts it again: it joins the end of the line
  EXPECT_EQ(Cell(&second, 6), "Waiting (2)");

  Focus(&first);
  Form().UpdateActions();
  Form().actStopTask->trigger();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  status.Update();
  EXPECT_EQ(status.Label()->text(), "Running: 0  Waiting: 0  Done: 3");
  ASSERT_GE(taskbar.size(), 2u);
  EXPECT_EQ(taskbar.back(), std::make_pair(0.0, false)) << "the bar goes once the batch is done";
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST(TaskbarProgress, TheLauncherHearsTheProgressOfTheProgramsDesktopFile) {
  const QDBusMessage message = gui::LauncherUpdateMessage(gui::LauncherAppUri, 0.42, true);
  EXPECT_EQ(message.type(), QDBusMessage::SignalMessage);
  EXPECT_EQ(message.interface(), "com.canonical.Unity.LauncherEntry");
  EXPECT_EQ(message.member(), "Update");
  ASSERT_EQ(message.arguments().size(), 2);
  EXPECT_EQ(message.arguments()[0].toString(), "application://velocast.desktop");
  const QVariantMap properties = message.arguments()[1].toMap();
  EXPECT_DOUBLE_EQ(properties.value("progress").toDouble(), 0.42);
  EXPECT_EQ(properties.value("progress-visible").toBool(), true);
  EXPECT_DOUBLE_EQ(gui::LauncherUpdateMessage(gui::LauncherAppUri, 1.7, false).arguments()[1].toMap().value("progress").toDouble(), 1.0);

  // Without a bus nothing is sent and nothing fails.
  gui::TUnityLauncherProgress(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "absent")).Show(0.5, true);
  QDBusConnection::disconnectFromBus("absent");
}

// The signal as another program on the session bus sees it: a private bus, watched by the
// dbus-monitor program.
TEST(TaskbarProgress, ThePrivateSessionBusCarriesTheUpdateSignal) {
  EnsureApplication();
  QProcess daemon;
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "no dbus-daemon program";
  ASSERT_TRUE(daemon.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  ASSERT_FALSE(address.isEmpty());
  QProcess monitor;
  monitor.start("dbus-monitor", {"--address", address, "type='signal',interface='com.canonical.Unity.LauncherEntry'"});
  ASSERT_TRUE(monitor.waitForStarted(5000));
  QString seen;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(address, "velocast-test");
    ASSERT_TRUE(bus.isConnected());
    gui::TUnityLauncherProgress launcher(bus);
    // The monitor is listening once it has said hello; signals before that would be missed.
    ASSERT_TRUE(PumpUntil([&] {
      seen += QString::fromUtf8(monitor.readAll());
      if (!seen.contains("progress")) launcher.Show(0.25, true);
      return seen.contains("double 0.25") && seen.contains("boolean true");
    })) << seen.toStdString();
  }
  QDBusConnection::disconnectFromBus("velocast-test");
  EXPECT_TRUE(seen.contains("member=Update")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("string \"application://velocast.desktop\"")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("string \"progress-visible\"")) << seen.toStdString();
  monitor.kill();
  monitor.waitForFinished();
  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace
}  // namespace vc::test
