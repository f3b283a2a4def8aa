#pragma once
// The desktop's own notifications (the freedesktop Notifications service over D-Bus), behind a
// small interface: the program installs the D-Bus one; tests install a recording fake, as no
// notification daemon runs there. Without an installed one nothing is shown.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Service.h"

namespace vc::gui {

// An action offered on a notification: the key it is reported by, and its caption.
using TNotificationAction = std::pair<std::string, std::string>;

class ISystemNotifications {
 public:
  virtual ~ISystemNotifications() = default;
  // Shows a notification offering actions; onAction gets the key of the one the user chooses
  // (on the UI thread). False when there is no notification service to show it.
  virtual bool Notify(const std::string& summary, const std::string& body,
                      const std::vector<TNotificationAction>& actions,
                      std::function<void(const std::string& key)> onAction) = 0;
};

base::TService<ISystemNotifications>& SystemNotificationsService();
inline ISystemNotifications& SystemNotifications() { return SystemNotificationsService().Get(); }

}  // namespace vc::gui
