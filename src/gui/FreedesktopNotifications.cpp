#include "gui/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include "gui/Guarded.h"

namespace vc::gui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kDefaultTimeout = -1;  // ms; -1: as the notification daemon decides
// ms the UI thread waits for the daemon's answer: a hung daemon must not hold the window for the
// bus's own 25 s.
constexpr int kCallTimeout = 1000;

}  // namespace

TFreedesktopNotifications::TFreedesktopNotifications() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(actionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(notificationClosed(uint, uint)));
}

bool TFreedesktopNotifications::Notify(const std::string& summary, const std::string& body,
                                       const std::vector<TNotificationAction>& actions,
                                       std::function<void(const std::string& key)> onAction) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QStringList actionList;  // key, caption, key, caption...
  for (const auto& [key, caption] : actions) actionList << QString::fromStdString(key) << QString::fromStdString(caption);
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("velocast"));
  // A plain method call: an interface object would first ask the daemon to describe itself.
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  call << QCoreApplication::applicationName() << 0u << QStringLiteral("velocast") << QString::fromStdString(summary)
       << QString::fromStdString(body) << actionList << hints << kDefaultTimeout;
  const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallTimeout);
  if (!reply.isValid()) return false;
  if (onAction) FHandlers[reply.value()] = std::move(onAction);
  return true;
}

void TFreedesktopNotifications::actionInvoked(uint id, const QString& key) {
  const auto handler = FHandlers.find(id);
  if (handler == FHandlers.end()) return;  // another program's notification
  const auto action = handler->second;
  Guarded([&] { action(key.toStdString()); });
}

void TFreedesktopNotifications::notificationClosed(uint id, uint) { FHandlers.erase(id); }

}  // namespace vc::gui
