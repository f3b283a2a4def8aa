#pragma once
// What the wizard tests share: filter dialogs that answer as a user would, the wizard on the
// program's catalogue with the output folder in the test folder, and the user's clicks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/FormNewConversion.h"
#include "gui/WizardDvdTab.h"
#include "gui/WizardFilterPage.h"
#include "profiles/AVProfileList.h"
#include "profiles/FilterDialogs.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/ProfileCatalogue.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"
#include "support/Fixtures.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {

// The filters' dialogs as the user fills them: the standard filter flips vertically, the text
// filter writes "Hi"; the logo and subtitle dialogs are cancelled. Every call is recorded.
class TUserFilterDialogs final : public profiles::IFilterDialogs {
 public:
  TUserFilterDialogs() = default;
  TUserFilterDialogs(const TUserFilterDialogs&) = delete;
  TUserFilterDialogs& operator=(const TUserFilterDialogs&) = delete;

  bool ShowStdFilterDialog(profiles::TVideoStdFilter& filter, profiles::TFilterDialogMode mode) override {
    Calls.push_back(mode == profiles::TFilterDialogMode::New ? "std new" : "std edit");
    if (mode == profiles::TFilterDialogMode::New) filter.VerticalFilp = true;
    return true;
  }
  bool ShowTextFilterDialog(profiles::TOverlayTextFilter& filter, profiles::TFilterDialogMode) override {
    Calls.push_back("text");
    filter.Text = "Hi\r\n";
    filter.FontSize = 12;
    return true;
  }
  bool ShowLogoFilterDialog(profiles::TLogoFilter&, profiles::TFilterDialogMode) override {
    Calls.push_back("logo");
    return false;
  }
  bool ShowSubtitleFilterDialog(profiles::TSubtitleFilter&, profiles::TFilterDialogMode) override {
    Calls.push_back("subtitle");
    return false;
  }
  std::vector<std::string> Calls;

 private:
  base::TScopedService<profiles::IFilterDialogs> FInstalled{profiles::FilterDialogsService(), *this};
};

class WizardTestBase : public ::testing::Test {
 protected:
  WizardTestBase() {
    profiles::BuildCatalogue(Profiles);
    OutputFolder = Env.File("out");
    tasks::Configuration().OutputFolder = OutputFolder;
  }

  // A wizard on the catalogue, shown as the user sees it. Its dialogs answer from SourceAnswer
  // and DvdAnswer.
  gui::TFormNewConversion& Open() {
    FForm = std::make_unique<gui::TFormNewConversion>(Profiles);
    FForm->SourceFileDialog = [this](QWidget*, const QString& filter) {
      LastFilter = filter;
      return SourceAnswer;
    };
    FForm->tsDvd->DvdSourceDialog = [this](QWidget*, bool) { return DvdAnswer; };
    FForm->show();
    return *FForm;
  }
  gui::TFormNewConversion& W() { return *FForm; }

  // The buttons of page 1 as the timer leaves them.
  bool NextEnabled() {
    W().tmrUpdateTimer();
    return W().btnNext->isEnabled();
  }
  bool FinishEnabled() {
    W().tmrUpdateTimer();
    return W().btnFinish->isEnabled();
  }
  // The user clicks a button once the timer has enabled it.
  void Click(QPushButton* button) {
    ASSERT_TRUE(PumpUntil([&] { return button->isEnabled(); })) << button->text().toStdString();
    button->click();
  }
  std::string Target() const { return FForm->edtSavePath->text().toStdString(); }
  std::string InOutput(const std::string& name) const { return OutputFolder + "/" + name; }
  void SelectCategory(const std::string& name) {
    const int index = W().cbbCategory->findText(QString::fromStdString(name));
    ASSERT_GE(index, 0) << name;
    W().cbbCategory->setCurrentIndex(index);
  }
  void SelectProfile(const std::string& description) {
    const int index = W().cbbProfile->findText(QString::fromStdString(description));
    ASSERT_GE(index, 0) << description;
    W().cbbProfile->setCurrentIndex(index);
  }
  // A copy of the test clip under another name in the test folder.
  std::string ClipAs(const std::string& name) const {
    const std::string file = Env.File(name);
    std::filesystem::copy_file(SmallClip(), file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }

  TGuiEnvironment Env;
  TUserFilterDialogs FilterDialogs;
  profiles::TAVProfileList Profiles;
  std::string OutputFolder;
  std::unique_ptr<gui::TFormNewConversion> FForm;
  std::string SourceAnswer;
  std::string DvdAnswer;
  QString LastFilter;
};

}  // namespace vc::test
