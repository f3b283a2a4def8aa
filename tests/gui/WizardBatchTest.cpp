// Several files dropped on the task list: the wizard lists them in the preview's place, takes a
// folder as the target, and finishing queues one task per file under a free name each.
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "DesktopFixture.h"
#include "WizardTestSupport.h"
#include "gui/FormNewConversion.h"
#include "gui/FramePreview.h"
#include "gui/WizardBatchList.h"
#include "gui/WizardFilterPage.h"
#include "support/Probe.h"
#include "tasks/AVConfiguration.h"
#include "tasks/TaskCaptions.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the wizard's batch tests: the configured output folder points at "out" under the
// test environment, and the user's filter dialogs are set up once the desktop has started.
class WizardBatchTest : public DesktopTest {
 protected:
  void SetUp() override {
    // The folder is set in the configuration before Start(), so the desktop begins with it; both
    // tests expect the wizard's target field to show it.
    OutputFolder = Env.File("out");
    tasks::Configuration().OutputFolder = OutputFolder;
    Start();
    FilterDialogs.emplace();  // in place of the desktop's own
  }
  // Copies the small clip to a name under the test environment, making its folders first; a second
  // copy to the same name overwrites the first. Returns the full path.
  std::string ClipAs(const std::string& name) {
    const std::string file = Env.File(name);
    fs::create_directories(fs::path(file).parent_path());
    fs::copy_file(SmallClip(), file, fs::copy_options::overwrite_existing);
    return file;
  }
  // Drops names on the task list, as a file manager does; true when the drag was taken.
  bool Drop(const std::vector<std::string>& names) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& name : names) urls << QUrl::fromLocalFile(QString::fromStdString(name));
    data.setUrls(urls);
    QWidget* viewport = TaskView().viewport();
    // The view is offered the drag first. If it refuses, as the second test shows for a name that
    // does not exist, no drop is sent and the caller gets false.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return false;
    // The drop carries the same URLs and actions that the enter event was offered.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return true;
  }
  // Reads the text of one column from each top-level row, top to bottom.
  std::vector<std::string> Column(const QTreeWidget& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
      cells.push_back(list.topLevelItem(row)->text(column).toStdString());
    return cells;
  }
  // Full path of the "out" folder; the first test creates it and puts a file in it.
  std::string OutputFolder;
  std::optional<TUserFilterDialogs> FilterDialogs;
};

TEST_F(WizardBatchTest, ADropOfThreeFilesQueuesATaskForEachUnderAFreeName) {
  const std::vector<std::string> files = {ClipAs("one.avi"), ClipAs("two.avi"), ClipAs("two.mkv")};
  fs::create_directories(OutputFolder);
  // With one.flv already present, the free names work out as follows: one.avi becomes "one
  // (2).flv"; two.avi takes two.flv; two.mkv would also map to two.flv, which the earlier task has
  // claimed, so it becomes "two (2).flv".
  WriteFile(OutputFolder + "/one.flv", "the user's own file");
  // Checked at the end: the shutdown action runs once for the whole batch.
  tasks::Configuration().ShutdownWhenDone = true;

  bool shown = false;
  OnNextModal([&](QWidget* dialog) {
    auto* wizard = dynamic_cast<gui::TFormNewConversion*>(dialog);
    ASSERT_TRUE(wizard);
    shown = true;
    EXPECT_TRUE(wizard->IsBatch());
    EXPECT_TRUE(wizard->BatchList->isVisible());
    EXPECT_FALSE(wizard->FramePreview->isVisible());
    EXPECT_EQ(Column(*wizard->BatchList, 0), (std::vector<std::string>{"one.avi", "two.avi", "two.mkv"}));
    EXPECT_EQ(Column(*wizard->BatchList, 1), (std::vector<std::string>{"0:0:3", "0:0:3", "0:0:3"}));
    EXPECT_EQ(Column(*wizard->BatchList, 2)[0], tasks::SizeCaption(static_cast<int64_t>(fs::file_size(files[0]))));
    wizard->cbbCategory->setCurrentIndex(wizard->cbbCategory->findText("Video"));
    wizard->cbbProfile->setCurrentIndex(wizard->cbbProfile->findText("Flash Video"));
    // The target is the folder, and stays one whatever the profile.
    EXPECT_EQ(wizard->edtSavePath->text().toStdString(), OutputFolder);
    // A vertical flip on the filter page, for every file.
    ASSERT_TRUE(PumpUntil([&] { return wizard->btnNext->isEnabled(); }));
    wizard->btnNext->click();
    wizard->FilterPage->actNewStdFilter->trigger();
    ASSERT_TRUE(PumpUntil([&] { return wizard->btnFinish->isEnabled(); }));
    wizard->btnFinish->click();
  });
  // The wizard is modal, so the handler above runs while the drop is being handled. By the time
  // Drop returns, the wizard has finished.
  ASSERT_TRUE(Drop(files));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Env.Prompts.Errors.empty()) << Env.Prompts.Errors.front();

  std::vector<std::string> targets;
  // The tasks come back in the order of the dropped files, which is the order the expected targets
  // follow.
  for (const auto& task : Form().ConvertingNode()->Tasks()) {
    targets.push_back(task->Settings().TargetFile);
    EXPECT_EQ(task->Settings().Profile, "Flash Video");
    EXPECT_NE(task->Settings().ConvertOptions.FilterOptions.VideoFilters.find("vflip"), std::string::npos);
  }
  EXPECT_EQ(targets, (std::vector<std::string>{OutputFolder + "/one (2).flv", OutputFolder + "/two.flv",
                                               OutputFolder + "/two (2).flv"}));
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_TRUE(Env.Prompts.Errors.empty()) << Env.Prompts.Errors.front();
  // Each output must last as long as the source clip, within 0.2 s.
  for (const std::string& target : targets) EXPECT_NEAR(ProbeDuration(target), kSmallClipSeconds, 0.2) << target;
  // The user's file that took the first free name keeps its content.
  EXPECT_EQ(ReadFile(OutputFolder + "/one.flv"), "the user's own file");
  EXPECT_EQ(Env.Query("select count(*) from Conversions where Converting = 0"), "3\n");
  // Once, when the last of the batch has ended.
  EXPECT_EQ(std::count(Env.Actions.Calls.begin(), Env.Actions.Calls.end(), "ShutDown"), 1);
}

TEST_F(WizardBatchTest, AFolderStandsForItsMediaFilesAndABadOneIsNamed) {
  ClipAs("season/b.mkv");
  ClipAs("season/a.avi");
  ClipAs("season/deeper/c.avi");  // sub-folders are not entered
  WriteFile(Env.File("season/notes.txt"), "not a clip");
  WriteFile(Env.File("season/broken.avi"), "not a clip either");
  // Both names are refused together, even though a.avi exists, and no wizard is opened.
  EXPECT_FALSE(Drop({Env.File("season/a.avi"), Env.File("gone.avi")})) << "a name that is not there";

  std::vector<std::string> listed;
  std::vector<std::string> afterChoice;
  OnNextModal([&](QWidget* dialog) {
    auto* wizard = dynamic_cast<gui::TFormNewConversion*>(dialog);
    ASSERT_TRUE(wizard);
    // broken.avi is not listed; it is named in the one error checked below. a.avi comes before
    // b.mkv, although b.mkv was copied first.
    listed = wizard->BatchList->Files();
    // The source button takes several files too; one of them makes a single conversion again.
    wizard->SourceFileDialog = [&](QWidget*, const QString&) {
      return std::vector<std::string>{Env.File("season/b.mkv"), Env.File("season/deeper/c.avi")};
    };
    wizard->btnSource->click();
    afterChoice = wizard->BatchList->Files();
    // A single name switches the wizard back to one conversion, with a target named after the file
    // in the output folder.
    wizard->SourceFileDialog = [&](QWidget*, const QString&) { return Env.File("season/a.avi"); };
    wizard->btnSource->click();
    EXPECT_FALSE(wizard->IsBatch());
    EXPECT_TRUE(wizard->FramePreview->isVisible());
    const fs::path target = wizard->edtSavePath->text().toStdString();
    EXPECT_EQ(target.parent_path(), OutputFolder);
    EXPECT_EQ(target.stem(), "a");
    // Cancelling queues nothing, which the last check confirms.
    wizard->btnCancel->click();
  });
  ASSERT_TRUE(Drop({Env.File("season")}));
  EXPECT_EQ(listed, (std::vector<std::string>{Env.File("season/a.avi"), Env.File("season/b.mkv")}));
  EXPECT_EQ(afterChoice, (std::vector<std::string>{Env.File("season/b.mkv"), Env.File("season/deeper/c.avi")}));
  ASSERT_EQ(Env.Prompts.Errors.size(), 1u);
  // The error gives the failing file's path followed by ": ".
  EXPECT_NE(Env.Prompts.Errors[0].find(Env.File("season/broken.avi") + ": "), std::string::npos) << Env.Prompts.Errors[0];
  EXPECT_TRUE(QueueEmpty());
}

}  // namespace
}  // namespace vc::test
