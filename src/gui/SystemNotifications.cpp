/*
 * Supplies the default notification service: an implementation that shows nothing. Other code can
 * install a real one in its place.
 */
#include "gui/SystemNotifications.h"

namespace vc::gui {

namespace {

class TNoNotifications final : public ISystemNotifications {
 public:
  bool Notify(const std::string&, const std::string&, const std::vector<TNotificationAction>&,
              std::function<void(const std::string&)>) override {
    // False tells the caller nothing was shown, so onAction is never called.
    return false;
  }
};

}  // namespace

base::TService<ISystemNotifications>& SystemNotificationsService() {
  // Both statics are built on the first call, and later calls return the same service.
  static TNoNotifications none;
  static base::TService<ISystemNotifications> service(&none);
  return service;
}

}  // namespace vc::gui
