// A DVD whose title scan crashes the DVD libraries, opened in the wizard while the desktop
// converts: the wizard says "Can not open DVD" and the conversion runs on to its end.
#include <QAction>
#include <QComboBox>
#include <cstdlib>

#include "DesktopFixture.h"
#include "gui/FormNewConversion.h"
#include "gui/WizardDvdTab.h"
#include "media/DvdScanProcess.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "support/DvdFixture.h"
#include "support/Probe.h"

namespace vc::test {
namespace {

using tasks::TAVTaskStatus;

// The scan helper replaced by the test stand-in, which dies of SIGSEGV as the libraries do on
// some damaged discs; a crash the IFO checks let through cannot be made on purpose.
class TCrashingDvdScan final {
 public:
  TCrashingDvdScan() { ::setenv("VC_DVDSCAN_STANDIN", "segv", 1); }
  ~TCrashingDvdScan() { ::unsetenv("VC_DVDSCAN_STANDIN"); }

 private:
  media::TScopedDvdScanProgram FStandIn{VELOCAST_DVDSCAN_STANDIN_PATH};
};

TEST_F(DesktopTest, ADvdScanThatCrashesLeavesTheRunningConversionRunning) {
  const std::string dvd = DvdFixture().Folder;
  Start();
  tasks::TConvertingTask& task = Admit("long.avi", 0, GuiLongClip());
  ASSERT_EQ(task.Status, TAVTaskStatus::stRunning);

  profiles::TAVProfileList profiles;
  profiles::BuildCatalogue(profiles);
  gui::TFormNewConversion wizard(profiles);
  wizard.tsDvd->DvdSourceDialog = [&](QWidget*, bool) { return dvd; };
  wizard.show();
  wizard.tabSource->setCurrentWidget(wizard.tsDvd);
  {
    const TCrashingDvdScan crashing;
    wizard.tsDvd->findChild<QAction*>("actOpenDvdFolder")->trigger();
  }
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{"Can not open DVD"});
  EXPECT_EQ(wizard.tsDvd->cbbTitle->count(), 0);
  EXPECT_TRUE(wizard.tsDvd->isEnabled());
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);

  // The same disc scans when the helper is sound: only the helper died.
  Env.Prompts.Errors.clear();
  wizard.tsDvd->findChild<QAction*>("actOpenDvdFolder")->trigger();
  EXPECT_TRUE(Env.Prompts.Errors.empty());
  EXPECT_EQ(wizard.tsDvd->cbbTitle->count(), 2);

  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_EQ(Env.Query("select Converting from Conversions"), "0\n");
  EXPECT_NEAR(ProbeDuration(Env.File("long.avi")), 120.0, 1.0);
}

}  // namespace
}  // namespace vc::test
