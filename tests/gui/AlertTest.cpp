// The completion alerts of real conversions: one per completed file, at the corner of the
// available area, with their texts, buttons and clicks.
#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <set>

#include "DesktopFixture.h"
#include "gui/AVDesktopAlert.h"
#include "gui/SystemNotifications.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

using gui::TAVDesktopAlert;

TAVDesktopAlert* alertFor(const std::string& file) {
  for (TAVDesktopAlert* alert : TAVDesktopAlert::Shown())
    if (alert->TargetFile() == file) return alert;
  return nullptr;
}

TEST_F(DesktopTest, TwoCompletionsShowTwoAlertsEachNamingItsFile) {
  Start();
  Admit("one.avi");
  Admit("two.avi");
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  ASSERT_EQ(TAVDesktopAlert::Shown().size(), 2u);
  TAVDesktopAlert* one = alertFor(Env.File("one.avi"));
  TAVDesktopAlert* two = alertFor(Env.File("two.avi"));
  ASSERT_TRUE(one && two);

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (TAVDesktopAlert* alert : {one, two}) {
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(alert->size(), QSize(270, 150));
    EXPECT_EQ(alert->geometry().right(), area.right());
    EXPECT_EQ(alert->lblHeader->text(), "Task Completed");
    EXPECT_EQ(alert->lblMessage->text().toStdString(), alert->TargetFile() + " was generated.");
    EXPECT_EQ(alert->btnFolder->text(), "Folder");
    EXPECT_EQ(alert->btnFolder->geometry(), QRect(105, alert->btnFolder->y(), 60, 23));
    EXPECT_EQ(alert->btnClose->text(), "Close");
    EXPECT_EQ(alert->btnClose->geometry(), QRect(195, alert->btnFolder->y(), 60, 23));
  }
  // The first sits in the corner; the second does not hide it.
  EXPECT_EQ(TAVDesktopAlert::Shown().front()->geometry().bottom(), area.bottom());
  EXPECT_FALSE(one->geometry().intersects(two->geometry()));

  one->btnFolder->click();
  EXPECT_EQ(Env.Actions.Calls.back(), "ShowFile " + Env.File("one.avi"));

  // Dragged by any point; a press and release on the message without moving is a click on it.
  auto mouse = [](QWidget* window, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(window->mapToGlobal(local)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  };
  const QPoint before = one->pos();
  mouse(one, QEvent::MouseButtonPress, {20, 120}, Qt::LeftButton);
  mouse(one, QEvent::MouseMove, {20 - 100, 120 - 40}, Qt::LeftButton);
  mouse(one, QEvent::MouseButtonRelease, {20 - 100, 120 - 40}, Qt::NoButton);
  EXPECT_EQ(one->pos(), before - QPoint(100, 40));
  const size_t calls = Env.Actions.Calls.size();
  const QPoint message = one->lblMessage->geometry().center();
  mouse(one, QEvent::MouseButtonPress, message, Qt::LeftButton);
  mouse(one, QEvent::MouseButtonRelease, message, Qt::NoButton);
  ASSERT_EQ(Env.Actions.Calls.size(), calls + 1);
  EXPECT_EQ(Env.Actions.Calls.back(), "ShowFile " + Env.File("one.avi"));
  std::filesystem::remove(Env.File("two.avi"));
  two->btnFolder->click();
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{Env.File("two.avi") + " does not exists."});
  EXPECT_TRUE(two->isVisible()) << "the alert stays";

  two->btnClose->click();
  ASSERT_TRUE(PumpUntil([&] { return TAVDesktopAlert::Shown().size() == 1; }));
  EXPECT_EQ(TAVDesktopAlert::Shown().front(), one);
}

TEST_F(DesktopTest, AStoppedRunsAlertSaysTheFileHoldsThePartBeforeTheStop) {
  const std::string file = Env.File("stopped.avi");
  TAVDesktopAlert finished(QPixmap(), file);
  TAVDesktopAlert stopped(QPixmap(), file, tasks::TRunOutcome::Stopped);
  EXPECT_EQ(finished.lblMessage->text().toStdString(), file + " was generated.");
  EXPECT_EQ(stopped.lblMessage->text().toStdString(), file + " holds what was converted until the stop.");
}

// What the desktop's notification service would show, and the handler of its actions.
class TRecordingNotifications final : public gui::ISystemNotifications {
 public:
  bool Notify(const std::string& summary, const std::string& body, const std::vector<gui::TNotificationAction>& actions,
              std::function<void(const std::string&)> onAction) override {
    Shown.push_back(summary + " | " + body);
    Actions = actions;
    Choose = std::move(onAction);
    return true;
  }
  std::vector<std::string> Shown;
  std::vector<gui::TNotificationAction> Actions;
  std::function<void(const std::string&)> Choose;
};

// While the user works in another window the alert comes with a notification of the desktop's,
// offering the alert's two actions; in front of the user the alert alone is enough.
TEST_F(DesktopTest, AnAlertForAnInactiveWindowComesWithANotificationOfferingItsActions) {
  TRecordingNotifications notifications;
  const base::TScopedService<gui::ISystemNotifications> installed(gui::SystemNotificationsService(), notifications);
  Start();
  Form().activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &Form(); }));
  Admit("seen.avi");
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_EQ(TAVDesktopAlert::Shown().size(), 1u);
  EXPECT_TRUE(notifications.Shown.empty());

  // The user leaves for another program: no window of ours is active (the alert would take over).
  CloseAlerts();
  Form().hide();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == nullptr; }));
  Admit("away.avi");
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  ASSERT_EQ(notifications.Shown, std::vector<std::string>{"Task Completed | " + Env.File("away.avi") + " was generated."});
  EXPECT_EQ(notifications.Actions,
            (std::vector<gui::TNotificationAction>{{"folder", "Folder"}, {"close", "Close"}}));
  notifications.Choose("folder");
  EXPECT_EQ(Env.Actions.Calls.back(), "ShowFile " + Env.File("away.avi"));
  ASSERT_TRUE(alertFor(Env.File("away.avi")));
  notifications.Choose("close");
  ASSERT_TRUE(PumpUntil([&] { return !alertFor(Env.File("away.avi")); }));
  notifications.Choose("close");  // the alert gone, nothing happens
}

TEST_F(DesktopTest, WithoutShowAlertAConversionIsFiledSilently) {
  tasks::Configuration().ShowAlert = false;
  Start();
  Admit("quiet.avi");
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_TRUE(TAVDesktopAlert::Shown().empty());
  EXPECT_EQ(Env.Query("select Converting from Conversions"), "0\n");
}

}  // namespace
}  // namespace vc::test
