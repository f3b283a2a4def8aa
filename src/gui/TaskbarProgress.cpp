/*
 * Builds the launcher Update signal and sends it on a D-Bus connection that is fetched lazily on
 * the first Show call.
 */
#include "gui/TaskbarProgress.h"

#include <QVariantMap>
#include <algorithm>

namespace vc::gui {

QDBusMessage LauncherUpdateMessage(const QString& appUri, double fraction, bool visible) {
  QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/com/tamberlin/velocast/launcher"),
                                                    QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                    QStringLiteral("Update"));
  QVariantMap properties;
  // Out-of-range fractions are clamped before sending, so 1.4 goes out as 1.0 and -0.2 as 0.0.
  properties.insert(QStringLiteral("progress"), std::clamp(fraction, 0.0, 1.0));
  properties.insert(QStringLiteral("progress-visible"), visible);
  // The signal's arguments are the app URI first, then the property map.
  message << appUri << properties;
  return message;
}

void TUnityLauncherProgress::Show(double fraction, bool visible) {
  // The session bus is fetched only once; a bus given to the constructor is kept and never
  // replaced.
  if (!FBus) FBus = QDBusConnection::sessionBus();
  // No session bus (a console, a container): the entry simply shows no progress.
  if (!FBus->isConnected()) return;
  FBus->send(LauncherUpdateMessage(QString::fromLatin1(LauncherAppUri), fraction, visible));
}

}  // namespace vc::gui
