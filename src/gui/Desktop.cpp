/*
 * Runs the desktop program. RunDesktop loads the configuration, builds the Qt application,
 * installs the Qt prompts and the desktop notifications as services, then constructs a TDesktop
 * and runs the message loop until the main window's OnClosed quits it. TDesktop's constructor
 * builds the data module and then the main window on top of it. Its destructor removes them in
 * reverse order and saves the configuration last; a failed save is shown through the prompts,
 * which are still installed when RunDesktop destroys the desktop.
 */
#include "gui/Desktop.h"

#include <QApplication>
#include <exception>

#include "base/Prompts.h"
#include "gui/FormMain.h"
#include "gui/FreedesktopNotifications.h"
#include "gui/ProductInfo.h"
#include "gui/QtPrompts.h"
#include "gui/dmGlobal.h"
#include "tasks/AVConfiguration.h"
#include "tasks/CompletionAlerts.h"
#include "tasks/SqliteDatabase.h"
#include "tasks/TaskDatabase.h"

namespace vc::gui {

TDesktop::TDesktop()
    : FDataModule(std::make_unique<TdmGlobal>()), FFormMain(std::make_unique<TFormMain>(*FDataModule)) {}

TDesktop::~TDesktop() {
  // Both are reset here so they are gone before the save below; members on their own would be
  // destroyed only after this body has run.
  FFormMain.reset();
  FDataModule.reset();
  try {
    tasks::Configuration().Save();
  } catch (const std::exception& e) {
    base::Prompts().ShowError(e.what());
  }
}

int RunDesktop(int argc, char** argv) {
  // The configuration comes before the application object.
  std::string configurationError;
  try {
    tasks::Configuration().Load();
  } catch (const std::exception& e) {
    // The error is kept, not shown yet: the prompts need the application and are only installed
    // further down.
    configurationError = e.what();
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(ProductName));
  QApplication::setApplicationDisplayName(QString::fromLatin1(ProductName));
  QApplication::setApplicationVersion(QString::fromLatin1(FileVersion));
  QApplication::setDesktopFileName(QStringLiteral("velocast"));
  QApplication::setWindowIcon(TdmGlobal::ProgramIcon());
  TQtPrompts prompts;
  const base::TScopedService<base::IPrompts> promptsInstalled(base::PromptsService(), prompts);
  TFreedesktopNotifications notifications;
  const base::TScopedService<ISystemNotifications> notificationsInstalled(SystemNotificationsService(), notifications);

  if (!configurationError.empty()) {
    // A configuration that cannot be read is left as it is for the user to mend, not overwritten.
    base::Prompts().ShowError(configurationError + "\n" + tasks::TAVConfiguration::GetConfigFile());
    return 1;
  }
  std::unique_ptr<TDesktop> desktop;
  try {
    desktop = std::make_unique<TDesktop>();
  } catch (const tasks::EDatabaseError& e) {
    base::Prompts().ShowError(std::string(e.what()) + "\n\n" + tasks::TTaskDatabase::CreateHint());
    return 1;
  } catch (const std::exception& e) {
    base::Prompts().ShowError(e.what());
    return 1;
  }
  // The loop ends only when the main window accepts its close and calls OnClosed, not when Qt sees
  // the last window go.
  desktop->FormMain().OnClosed = [] { QApplication::quit(); };
  application.setQuitOnLastWindowClosed(false);
  desktop->FormMain().showMaximized();
  const int status = application.exec();
  // Destroyed while the prompts installed above are still in place, so an error from saving the
  // configuration can still be shown.
  desktop.reset();
  return status;
}

}  // namespace vc::gui
