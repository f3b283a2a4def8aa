#pragma once
// The overall progress on the program's task bar (dock, launcher) entry. The desktops read it
// through the Unity launcher API: a "com.canonical.Unity.LauncherEntry" "Update" signal on the
// session bus naming the program's desktop file, which KDE's and GNOME's docks understand too.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <memory>
#include <optional>

namespace vc::gui {

class ITaskbarProgress {
 public:
  virtual ~ITaskbarProgress() = default;
  // fraction 0..1 of the whole; visible false takes the bar away.
  virtual void Show(double fraction, bool visible) = 0;
};

// The desktop file the entry stands for.
inline constexpr const char* LauncherAppUri = "application://velocast.desktop";

// The signal telling the launcher the progress of appUri.
QDBusMessage LauncherUpdateMessage(const QString& appUri, double fraction, bool visible);

// Sends the Update signal on bus, by default the session bus, reached at the first progress to
// show (a program that converts nothing never touches it); without a connected bus it does
// nothing.
class TUnityLauncherProgress final : public ITaskbarProgress {
 public:
  TUnityLauncherProgress() = default;
  explicit TUnityLauncherProgress(QDBusConnection bus) : FBus(std::move(bus)) {}
  void Show(double fraction, bool visible) override;

 private:
  std::optional<QDBusConnection> FBus;
};

}  // namespace vc::gui
