#pragma once
// TFreedesktopNotifications: notifications through org.freedesktop.Notifications on the session
// bus. A session without a bus, or without a notification daemon on it, shows nothing. The
// actions the user chooses come back as the service's ActionInvoked signal.
#include <QObject>
#include <cstdint>
#include <map>

#include "gui/SystemNotifications.h"

namespace vc::gui {

class TFreedesktopNotifications final : public QObject, public ISystemNotifications {
  Q_OBJECT

 public:
  TFreedesktopNotifications();
  bool Notify(const std::string& summary, const std::string& body, const std::vector<TNotificationAction>& actions,
              std::function<void(const std::string& key)> onAction) override;

 private slots:
  void actionInvoked(uint id, const QString& key);
  void notificationClosed(uint id, uint reason);

 private:
  std::map<uint32_t, std::function<void(const std::string&)>> FHandlers;  // by notification id
};

}  // namespace vc::gui
