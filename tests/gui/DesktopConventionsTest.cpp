// What users of other desktop programs expect: Ctrl+Q exits, Space pauses and resumes the focused
// task, a question that could end running conversions offers "No" first, a count is a spin box
// rather than a long pop-up list, and the images stay sharp on screens scaled by two.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "DesktopFixture.h"
#include "gui/FormOptions.h"
#include "gui/QtDispatcher.h"
#include "gui/QtPrompts.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

using tasks::TAVTaskStatus;

// Ctrl+Q is expected in the window-shortcut context, so it works while any widget of the main
// window has focus, not only while the action's own widget does.
TEST_F(DesktopTest, ExitHasCtrlQ) {
  Start();
  EXPECT_EQ(Form().actExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(Form().actExit->shortcutContext(), Qt::WindowShortcut);
}

TEST_F(DesktopTest, SpacePausesAndResumesTheFocusedTask) {
  Start();
  // The long clip keeps the task running through all three presses, so each press finds it running
  // or paused rather than finished.
  tasks::TConvertingTask& task = Admit("space.avi", 0, GuiLongClip());
  Focus(&task);
  TaskView().setFocus();
  const auto pressSpace = [&] {
    // The event carries the text " " as well as the key code, as a real key press would.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&TaskView(), &key);
  };
  // Each press toggles the focused task, so three presses give paused, running, paused.
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stPaused);
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stPaused);
  // Stopping a paused task and waiting for the queue to drain lets the fixture tear down with
  // nothing running; no error box may come from that stop.
  task.Stop();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST_F(DesktopTest, TheCloseQuestionOffersNoFirst) {
  Start();
  tasks::TConvertingTask& task = Admit("close-default.avi", 0, GuiLongClip());
  // The recorded prompt answers "No", so the close is refused and the window stays.
  Env.Prompts.Answer = false;
  EXPECT_FALSE(Form().close());
  // The question is asked once, with "No" as the preselected answer.
  ASSERT_EQ(Env.Prompts.Preselected, std::vector<base::TAnswer>{base::TAnswer::No});
  task.Stop();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
}

// A question asked with no preselection keeps "Yes" as its default button; a preselection of Yes
// or No decides which one it is.
TEST(QtPrompts, TheQuestionsDefaultButtonIsTheAnswerOfferedFirst) {
  EnsureApplication();
  gui::TQtDispatcher dispatcher;
  std::optional<base::TScopedService<base::IDispatcher>> installed(std::in_place, base::DispatcherService(), dispatcher);
  gui::TQtPrompts prompts;
  const struct {
    std::optional<base::TAnswer> preselected;
    QMessageBox::StandardButton expected;
  } cases[] = {{std::nullopt, QMessageBox::Yes}, {base::TAnswer::Yes, QMessageBox::Yes}, {base::TAnswer::No, QMessageBox::No}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected == QMessageBox::Yes ? "Yes" : "No");
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    // The handler reads the box's default button before clicking "No", so AskYesNo returns false
    // in every case and the loop can go on.
    OnNextModal([&](QWidget* box) {
      auto* question = dynamic_cast<QMessageBox*>(box);
      ASSERT_NE(question, nullptr);
      shownDefault = question->standardButton(question->defaultButton());
      question->button(QMessageBox::No)->click();
    });
    // An empty preselection calls the overload without one, which the first row checks.
    const bool yes = c.preselected ? prompts.AskYesNo("Leave?", *c.preselected) : prompts.AskYesNo("Leave?");
    EXPECT_FALSE(yes);
    EXPECT_EQ(shownDefault, c.expected);
  }
}

// The stored count is shown as a number; stepping down by 24 reaches 0, which the box shows as its
// automatic text, and stepping back up restores 24 before "Ok" saves it.
TEST(OptionsThreadCount, IsASpinBoxThatShowsAndKeepsTheStoredCount) {
  TGuiEnvironment env;
  tasks::Configuration().PerformanceOptions.ThreadCount = 24;
  QString shown;
  QString stepped;
  OnNextModal([&](QWidget* dialog) {
    auto& form = dynamic_cast<gui::TFormOptions&>(*dialog);
    shown = form.spnThreadCnt->text();
    form.spnThreadCnt->stepBy(-24);
    stepped = form.spnThreadCnt->text();
    form.spnThreadCnt->stepBy(24);
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "Ok") b->click();
  });
  // ExecuteOptionsDialog returns true because the handler clicked "Ok".
  EXPECT_TRUE(gui::ExecuteOptionsDialog(nullptr));
  EXPECT_EQ(shown, "24");
  EXPECT_EQ(stepped, "Automatic(use all CPU(s))");
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ThreadCount, 24);
}

TEST(DesktopImages, OfferAPictureDrawnAtTwiceTheSizeForScaledScreens) {
  EnsureApplication();
  std::vector<QIcon> images;
  // Four list images and five toolbar images: nine icons are checked.
  for (int i = 0; i < 4; ++i) images.push_back(gui::TdmGlobal::ListImage(i));
  for (int i : {gui::tiNewConversion, gui::tiStartTask, gui::tiPauseTask, gui::tiStopTask, gui::tiHome})
    images.push_back(gui::TdmGlobal::ToolbarImage(i));
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    // The first available size is taken as the size the picture is drawn at; a version at twice
    // that size must exist too.
    const QList<QSize> sizes = images[i].availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    const QSize drawn = sizes.front();
    EXPECT_TRUE(sizes.contains(drawn * 2));
    // Asked for a screen scaled by two, the picture has twice the pixels, not a blown-up copy.
    const QPixmap scaled = images[i].pixmap(drawn, 2.0);
    EXPECT_EQ(scaled.size(), drawn * 2);
    // Both sides are converted to ARGB32 so only the pixels are compared; the 2x pixmap must
    // differ from the 1x pixmap blown up, which shows it was drawn separately.
    EXPECT_NE(scaled.toImage().convertToFormat(QImage::Format_ARGB32),
              images[i].pixmap(drawn, 1.0).toImage().scaled(drawn * 2).convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace
}  // namespace vc::test
