// The options dialog round-trips the configuration; the About dialog shows the build's version.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "gui/FolderEdit.h"
#include "gui/FormAbout.h"
#include "gui/FormOptions.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

// What the options dialog shows when it opens, read before the test's change runs; ThreadMaximum 0
// and Priority -1 stay only if the dialog never appeared.
struct TShownOptions {
  std::string Caption;
  std::string Page;
  std::string Entry;
  std::string ThreadText;
  int ThreadMaximum = 0;
  std::string AutomaticText;
  int Priority = -1;
  std::string Folder;
  bool Alert = false;
};

// Opens the options dialog, records what it shows, lets change act on it and presses button.
TShownOptions runOptions(const std::function<void(gui::TFormOptions&)>& change, const char* button, bool& result) {
  TShownOptions shown;
  // OnNextModal runs this handler on the dialog ExecuteOptionsDialog opens, while it is modal.
  OnNextModal([&](QWidget* dialog) {
    auto& form = dynamic_cast<gui::TFormOptions&>(*dialog);
    // Every field is read before change runs, so the snapshot holds the values loaded from the
    // configuration, not the test's edits.
    shown.Caption = form.windowTitle().toStdString();
    shown.Page = form.plOptions->currentWidget()->objectName().toStdString();
    shown.Entry = form.tvOptions->currentItem()->text(0).toStdString();
    shown.ThreadText = form.spnThreadCnt->text().toStdString();
    shown.ThreadMaximum = form.spnThreadCnt->maximum();
    shown.AutomaticText = form.spnThreadCnt->specialValueText().toStdString();
    shown.Priority = form.tbPriority->value();
    shown.Folder = form.edtOutputFolder->Folder().toStdString();
    shown.Alert = form.chkAlert->isChecked();
    if (change) change(form);
    // Every push button whose text equals button is clicked; "Ok" and "Cancel" each close the
    // dialog.
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == button) b->click();
  });
  // result is what ExecuteOptionsDialog reports: true after "Ok", false after "Cancel".
  result = gui::ExecuteOptionsDialog(nullptr);
  return shown;
}

class OptionsDialog : public ::testing::Test {
 protected:
  // SetUp runs after Env is built, so these values are set over whatever the environment prepares
  // and every test starts from 4 threads, priority 3, "/data/out" and no alert.
  void SetUp() override {
    auto& config = tasks::Configuration();
    config.PerformanceOptions.ThreadCount = 4;
    config.PerformanceOptions.ThreadPrority = 3;
    config.OutputFolder = "/data/out";
    config.ShowAlert = false;
  }
  TGuiEnvironment Env;
};

TEST_F(OptionsDialog, ShowsTheConfigurationAndSavesItUnchanged) {
  bool confirmed = false;
  // A null change leaves the form as loaded, so "Ok" must save exactly what was loaded.
  const TShownOptions shown = runOptions(nullptr, "Ok", confirmed);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(shown.Caption, "Options");
  EXPECT_EQ(shown.Page, "pgGeneral");
  EXPECT_EQ(shown.Entry, "General");
  EXPECT_EQ(shown.ThreadText, "4");
  // The spin box stops at 32 and shows "Automatic(use all CPU(s))" for its lowest value.
  EXPECT_EQ(shown.ThreadMaximum, 32);
  EXPECT_EQ(shown.AutomaticText, "Automatic(use all CPU(s))");
  EXPECT_EQ(shown.Priority, 3);
  EXPECT_EQ(shown.Folder, "/data/out");
  EXPECT_FALSE(shown.Alert);
  tasks::TAVConfiguration stored;
  // Reading the configuration file back shows "Ok" wrote the values to disk, not only to the
  // configuration in memory.
  stored.LoadFromFile(tasks::TAVConfiguration::GetConfigFile());
  EXPECT_EQ(stored.PerformanceOptions.ThreadCount, 4);
  EXPECT_EQ(stored.PerformanceOptions.ThreadPrority, 3);
  EXPECT_EQ(stored.OutputFolder, "/data/out");
  EXPECT_FALSE(stored.ShowAlert);
  // Saving applies the priority at once.
  EXPECT_EQ(Env.Actions.Calls, std::vector<std::string>{"SetProcessPriority 3"});
}

TEST_F(OptionsDialog, StoresWhatTheUserChose) {
  bool confirmed = false;
  runOptions(
      [](gui::TFormOptions& form) {
        // The value 0 is the automatic setting and is stored as 0.
        form.spnThreadCnt->setValue(0);
        form.tbPriority->setValue(5);
        form.edtOutputFolder->SetFolder("/data/new");
        form.chkAlert->setChecked(true);
      },
      "Ok", confirmed);
  EXPECT_TRUE(confirmed);
  const auto& config = tasks::Configuration();
  EXPECT_EQ(config.PerformanceOptions.ThreadCount, 0);
  EXPECT_EQ(config.PerformanceOptions.ThreadPrority, 5);
  EXPECT_EQ(config.OutputFolder, "/data/new");
  EXPECT_TRUE(config.ShowAlert);
  EXPECT_EQ(Env.Actions.Calls, std::vector<std::string>{"SetProcessPriority 5"});
}

TEST_F(OptionsDialog, CancelChangesNothing) {
  // confirmed starts true so that false afterwards comes from the dialog's result.
  bool confirmed = true;
  runOptions([](gui::TFormOptions& form) { form.tbPriority->setValue(0); }, "Cancel", confirmed);
  EXPECT_FALSE(confirmed);
  // The priority changed in the form is dropped and no SetProcessPriority call is made.
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ThreadPrority, 3);
  EXPECT_TRUE(Env.Actions.Calls.empty());
}

TEST_F(OptionsDialog, AThreadCountTheListCannotShowSurvivesUntilTheUserChoosesAnother) {
  // 64 is above the spin box's maximum of 32, so the box shows its automatic text; the stored 64
  // is kept unless the user picks another value, here 8.
  tasks::Configuration().PerformanceOptions.ThreadCount = 64;
  bool confirmed = false;
  const TShownOptions shown = runOptions(nullptr, "Ok", confirmed);
  EXPECT_EQ(shown.ThreadText, "Automatic(use all CPU(s))");
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ThreadCount, 64);
  runOptions([](gui::TFormOptions& form) { form.spnThreadCnt->setValue(8); }, "Ok", confirmed);
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ThreadCount, 8);
}

TEST_F(OptionsDialog, ConversionsAtOnceOffersAutomaticSixteenCountsAndUnlimited) {
  bool confirmed = false;
  std::vector<std::string> items;
  std::string shownText;
  // Each stored setting as the list shows it, and the entry chosen next as it is stored.
  const struct {
    int32_t stored;
    std::string shown;
    int chosen;
    int32_t storedAfter;
  } cases[] = {{0, "Automatic", 17, -1}, {-1, "Unlimited", 3, 3}, {16, "16", 0, 0}, {40, "Automatic", -1, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    tasks::Configuration().PerformanceOptions.ConversionsAtOnce = c.stored;
    runOptions(
        [&](gui::TFormOptions& form) {
          shownText = form.cbbConversions->currentText().toStdString();
          items.clear();
          for (int i = 0; i < form.cbbConversions->count(); ++i) items.push_back(form.cbbConversions->itemText(i).toStdString());
          // A negative chosen leaves the list untouched, so "Ok" saves what was loaded.
          if (c.chosen >= 0) form.cbbConversions->setCurrentIndex(c.chosen);
        },
        "Ok", confirmed);
    EXPECT_EQ(shownText, c.shown);
    // 18 entries: "Automatic", the counts 1 to 16 and "Unlimited"; entry i from 1 to 16 stands for
    // the count i.
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items.front(), "Automatic");
    EXPECT_EQ(items[1], "1");
    EXPECT_EQ(items.back(), "Unlimited");
    EXPECT_EQ(tasks::Configuration().PerformanceOptions.ConversionsAtOnce, c.storedAfter);
  }
}

TEST(AboutDialog, ShowsTheBuildsFileVersionAndTheHomePage) {
  EnsureApplication();
  gui::TFormAbout dialog;
  EXPECT_EQ(dialog.windowTitle(), "About...");
  // The version label is built from the VELOCAST_VERSION build macro, so it follows the build.
  EXPECT_EQ(dialog.lblVersion->text().toStdString(), std::string("Velocast Version ") + VELOCAST_VERSION);
  EXPECT_TRUE(dialog.lblUrl->text().contains("href="));
}

}  // namespace
}  // namespace vc::test
