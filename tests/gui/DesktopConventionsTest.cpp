// What users of other desktop programs expect: Ctrl+Q exits, Space pauses and resumes the focused
// task, a question that could end running conversions offers "No" first, and a long choice list
// opens as a short scrolling pop-up.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "DesktopFixture.h"
#include "gui/FormOptions.h"
#include "gui/QtDispatcher.h"
#include "gui/QtPrompts.h"
#include "tasks/AVConfiguration.h"

namespace vc::test {
namespace {

using tasks::TAVTaskStatus;

TEST_F(DesktopTest, ExitHasCtrlQ) {
  Start();
  EXPECT_EQ(Form().actExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(Form().actExit->shortcutContext(), Qt::WindowShortcut);
}

TEST_F(DesktopTest, SpacePausesAndResumesTheFocusedTask) {
  Start();
  tasks::TConvertingTask& task = Admit("space.avi", 0, GuiLongClip());
  Focus(&task);
  TaskView().setFocus();
  const auto pressSpace = [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&TaskView(), &key);
  };
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stPaused);
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stRunning);
  pressSpace();
  EXPECT_EQ(task.Status, TAVTaskStatus::stPaused);
  task.Stop();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
  EXPECT_TRUE(Env.Prompts.Errors.empty());
}

TEST_F(DesktopTest, TheCloseQuestionOffersNoFirst) {
  Start();
  tasks::TConvertingTask& task = Admit("close-default.avi", 0, GuiLongClip());
  Env.Prompts.Answer = false;
  EXPECT_FALSE(Form().close());
  ASSERT_EQ(Env.Prompts.Preselected, std::vector<base::TAnswer>{base::TAnswer::No});
  task.Stop();
  ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
}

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
    OnNextModal([&](QWidget* box) {
      auto* question = dynamic_cast<QMessageBox*>(box);
      ASSERT_NE(question, nullptr);
      shownDefault = question->standardButton(question->defaultButton());
      question->button(QMessageBox::No)->click();
    });
    const bool yes = c.preselected ? prompts.AskYesNo("Leave?", *c.preselected) : prompts.AskYesNo("Leave?");
    EXPECT_FALSE(yes);
    EXPECT_EQ(shownDefault, c.expected);
  }
}

TEST(OptionsThreadList, OpensAsAShortScrollingListAndKeepsTheStoredCount) {
  TGuiEnvironment env;
  tasks::Configuration().PerformanceOptions.ThreadCount = 24;
  int shownRows = 0;
  QString shown;
  OnNextModal([&](QWidget* dialog) {
    auto& form = dynamic_cast<gui::TFormOptions&>(*dialog);
    shown = form.cbbThreadCnt->currentText();
    form.cbbThreadCnt->showPopup();
    QAbstractItemView* list = form.cbbThreadCnt->view();
    shownRows = list->viewport()->height() / list->sizeHintForRow(0);
    form.cbbThreadCnt->hidePopup();
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "Ok") b->click();
  });
  EXPECT_TRUE(gui::ExecuteOptionsDialog(nullptr));
  EXPECT_EQ(shown, "24");
  EXPECT_GE(shownRows, 5);
  EXPECT_LE(shownRows, 12);
  EXPECT_EQ(tasks::Configuration().PerformanceOptions.ThreadCount, 24);
}

}  // namespace
}  // namespace vc::test
