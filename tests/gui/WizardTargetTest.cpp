// The wizard's target never replaces a file unasked: it proposes free names, asks about an
// existing one the user gave, and refuses a name a queue task writes.
#include <QPushButton>

#include "WizardTestSupport.h"
#include "tasks/ConvertingNode.h"
#include "tasks/ConvertingTask.h"

namespace vc::test {
namespace {

using WizardTarget = WizardTestBase;

// With "clip.3gp" and "clip (2).3gp" already in the output folder, the proposal skips both and
// takes the next number, giving "clip (3).3gp".
TEST_F(WizardTarget, TheProposedTargetIsAFreeName) {
  // The output folder is created first so the two clashing files can be written into it before the
  // wizard opens.
  std::filesystem::create_directories(OutputFolder);
  WriteFile(InOutput("clip.3gp"), "the user's own");
  WriteFile(InOutput("clip (2).3gp"), "the user's own");
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  EXPECT_EQ(Target(), InOutput("clip (3).3gp"));
  // Another profile proposes afresh: "clip.mp4" is free.
  SelectCategory("IPhone");
  EXPECT_EQ(Target(), InOutput("clip.mp4"));
  // A proposed name is always free, so neither proposal asks about replacing anything.
  EXPECT_TRUE(Env.Prompts.Questions.empty());
}

TEST_F(WizardTarget, AnExistingTargetTheUserGaveIsReplacedOnlyWhenTheUserSaysYes) {
  Open();
  W().SetSourceFile(ClipAs("clip.avi"));
  const std::string mine = Env.File("mine.3gp");
  WriteFile(mine, "the user's own");
  W().edtSavePath->setText(QString::fromStdString(mine));
  const std::string question = mine + " already exists. Do you want to replace it?";

  // A "no" answer leaves the wizard open with no result, so the next Finish asks the same question
  // again.
  Env.Prompts.Answer = false;
  Click(W().btnFinish);
  EXPECT_EQ(Env.Prompts.Questions, std::vector<std::string>{question});
  EXPECT_FALSE(W().TakeResult());
  EXPECT_TRUE(W().isVisible()) << "the user may choose another name";

  Env.Prompts.Answer = true;
  Click(W().btnFinish);
  // The second Finish asked again and got "yes", so there are two questions and the wizard now
  // yields settings.
  EXPECT_EQ(Env.Prompts.Questions.size(), 2u);
  auto settings = W().TakeResult();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->TargetFile, mine);
  EXPECT_EQ(ReadFile(mine), "the user's own");  // finishing only queues; the conversion replaces it
}

TEST_F(WizardTarget, ANameAQueueTaskWritesIsNeitherProposedNorAccepted) {
  // The queued task targets "clip.3gp" even though no such file exists on disk.
  tasks::TConvertingNode queue;
  auto queued = std::make_unique<tasks::TConversionSettings>();
  queued->SourceFile = Env.File("other.avi");
  queued->TargetFile = InOutput("clip.3gp");
  queue.AddTask(std::make_unique<tasks::TConvertingTask>(std::move(queued), nullptr));
  Open();
  // The queue is set before SetSourceFile so that the proposal it makes counts the queued target
  // as taken.
  W().Queue = &queue;
  W().SetSourceFile(ClipAs("clip.avi"));
  EXPECT_EQ(Target(), InOutput("clip (2).3gp"));

  W().edtSavePath->setText(QString::fromStdString(InOutput("clip.3gp")));
  // Typing the queued name is refused with an error rather than a replace question.
  Click(W().btnFinish);
  EXPECT_EQ(Env.Prompts.Errors, std::vector<std::string>{InOutput("clip.3gp") +
                                                          " is already the target of a task in the queue."});
  EXPECT_FALSE(W().TakeResult());
  EXPECT_TRUE(W().isVisible());
}

}  // namespace
}  // namespace vc::test
