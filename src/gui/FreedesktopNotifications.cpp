#include "gui/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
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
  QDBusInterface service(kService, kPath, kInterface, bus);
  if (!service.isValid()) return false;
  QStringList actionList;  // key, caption, key, caption...
  for (const auto& [key, caption] : actions) actionList << QString::fromStdString(key) << QString::fromStdString(caption);
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("velocast"));
  const QDBusReply<uint> reply = service.call(QStringLiteral("Notify"), QCoreApplication::applicationName(), 0u,
                                              QStringLiteral("velocast"), QString::fromStdString(summary),
                                              QString::fromStdString(body), actionList, hints, kDefaultTimeout);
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
