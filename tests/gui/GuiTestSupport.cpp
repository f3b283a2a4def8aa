/*
 * Supports the GUI tests by creating one QApplication per process, whose message handler drops the
 * offscreen platform's "This plugin does not support" notices. Each environment prepares a fresh
 * task database file and a default configuration, and its destructor resets both. Pump runs the
 * event loop for about 5 ms, and PumpUntil repeats it until a condition holds or a minute passes.
 * OnNextModal arms a polling timer before the call that opens a dialog, and answers that dialog
 * once it shows; any answer still armed at teardown fails the test.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "gui/AVDesktopAlert.h"
#include "support/Fixtures.h"
#include "support/TaskDatabaseFile.h"
#include "tasks/AVConfiguration.h"
#include "tasks/TaskDatabase.h"

namespace vc::test {

namespace {

// The offscreen platform cannot fade windows; its notice about that says nothing about the code.
QtMessageHandler previousHandler = nullptr;

// The answers armed and not yet given.
std::vector<QTimer*>& pendingAnswers() {
  static std::vector<QTimer*> timers;
  return timers;
}

void filterPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void EnsureApplication() {
  // The static initializer installs the filter only once, keeping the earlier handler so other
  // messages still reach it.
  static const bool filtered = [] {
    previousHandler = qInstallMessageHandler(filterPlatformNotices);
    return true;
  }();
  (void)filtered;
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  // QApplication keeps references to argc and argv, so they are static; no second application is
  // created when one already exists.
  static QApplication* application = qApp ? nullptr : new QApplication(argc, argv);
  (void)application;
}

TGuiEnvironment::TGuiEnvironment() : FDatabase(tasks::TTaskDatabase::DefaultFile()) {
  EnsureApplication();
  CreateTaskDatabaseFile(FDatabase);
  tasks::Configuration().Assign(tasks::TAVConfiguration());
}

TGuiEnvironment::~TGuiEnvironment() {
  // An answer still armed is a dialog the test expected and that never showed.
  for (QTimer* timer : pendingAnswers()) {
    ADD_FAILURE() << "an expected dialog did not show";
    delete timer;
  }
  pendingAnswers().clear();
  CloseAlerts();
  tasks::Configuration().Assign(tasks::TAVConfiguration());
}

std::string TGuiEnvironment::Query(const std::string& sql) const { return QueryDatabase(FDatabase, sql); }

const std::string& GuiLongClip() {
  static const std::string clip =
      FfmpegFixture("gui", "clip120.mkv",
                    "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
                    "-t 120 -c:v mpeg4 -c:a mp2");
  return clip;
}

void Pump() {
  QEventLoop loop;
  QTimer::singleShot(5, &loop, &QEventLoop::quit);
  loop.exec();
  // Windows closed by the test's own calls (outside any event loop) are freed here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool PumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    // Giving up after a minute makes a stuck condition fail the test rather than hang it.
    if (std::chrono::steady_clock::now() > limit) return false;
    Pump();
  }
  return true;
}

void OnNextModal(std::function<void(QWidget* dialog)> act) {
  auto* timer = new QTimer;
  pendingAnswers().push_back(timer);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    // The timer keeps firing every 5 ms inside the dialog's own loop until a modal widget is
    // visible.
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    // Leaving the pending list here keeps the destructor from reporting this dialog as missing.
    std::erase(pendingAnswers(), timer);
    act(modal);
  });
  timer->start();
}

void CloseAlerts() {
  const auto shown = gui::TAVDesktopAlert::Shown();
  for (gui::TAVDesktopAlert* alert : shown) delete alert;
}

}  // namespace vc::test
