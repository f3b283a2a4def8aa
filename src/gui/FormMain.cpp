/*
 * The main window has the explorer tree on the left and the task list above the task information
 * on the right. Actions are created before the menus and the toolbar, which both use them. The
 * queue is the tree's converting node, looked up again on each use because it may be absent;
 * conversions from the wizard and from dropped files go into it. UpdateActions runs whenever the
 * event loop is about to block. closeEvent asks before ending active tasks and reports an accepted
 * close through OnClosed.
 */
#include "gui/FormMain.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/PlatformActions.h"
#include "base/Prompts.h"
#include "gui/FormAbout.h"
#include "gui/FormOptions.h"
#include "gui/FrameExplorer.h"
#include "gui/FrameInfo.h"
#include "gui/FrameList.h"
#include "gui/Guarded.h"
#include "gui/NewConversionWizard.h"
#include "gui/QueueStatus.h"
#include "gui/ProductInfo.h"
#include "gui/dmGlobal.h"
#include "media/StreamProtocol.h"
#include "profiles/AVProfile.h"
#include "tasks/AVConfiguration.h"
#include "tasks/AVTask.h"
#include "tasks/BatchSources.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertingNode.h"

namespace vc::gui {

namespace {

// The explorer's starting width in pixels; the right side gets the rest of the 1024-pixel window.
constexpr int ExplorerWidth = 209;
constexpr int ToolButtonWidth = 85;
constexpr int ToolButtonHeight = 68;

// Running and paused tasks count as active, both for QueueBusy and for the stops in
// formCloseQuery.
bool isActive(const tasks::TAVTask& task) {
  return task.Status == tasks::TAVTaskStatus::stRunning || task.Status == tasks::TAVTaskStatus::stPaused;
}

}  // namespace

TFormMain::TFormMain(TdmGlobal& dm, QWidget* parent) : QMainWindow(parent), FDm(dm) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QString::fromLatin1(ProductName));
  setWindowIcon(TdmGlobal::ProgramIcon());
  resize(1024, 700);

  FFrameList = new TFrameList(dm.pmTask);
  FFrameInfo = new TFrameInfo;
  FFrameExplorer = new TFrameExplorer(FFrameList->ListView(), dm.pmConverted, {});
  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(FFrameList);
  right->addWidget(FFrameInfo);
  // Spare height is split three parts to the task list and one part to the information.
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 1);
  auto* main = new QSplitter(Qt::Horizontal);
  main->addWidget(FFrameExplorer);
  main->addWidget(right);
  main->setStretchFactor(1, 1);
  main->setSizes({ExplorerWidth, 1024 - ExplorerWidth});
  setCentralWidget(main);

  FFrameExplorer->OnSelectionChange = [this](tasks::TNodeObject* node) { FFrameExplorer->Tree().Select(node); };
  FFrameList->OnFocusChange = [this](tasks::TAVTask* task) {
    // When focus leaves every task (null), the last task stays shown.
    if (task) FFrameInfo->ShowTask(task);
  };
  FFrameList->OnFileDrop = [this](const std::vector<std::string>& files) { NewConversions(files); };
  FFrameList->ShowsQueue = [this] {
    // True only while the queue node itself is selected in the explorer.
    return FFrameExplorer && ConvertingNode() && FFrameExplorer->SelectedNode() == ConvertingNode();
  };
  std::vector<std::string> builtInProfiles;
  // Only the descriptions of built-in profiles are given to the list.
  for (int i = 0; i < dm.ProfileList().Count(); ++i)
    if (!dm.ProfileList().Items(i).IsCustom()) builtInProfiles.push_back(dm.ProfileList().Items(i).Description);
  FFrameList->SetProfileNames(builtInProfiles);
  dm.SetMainWindow(this);

  createActions();
  createMenus();
  createToolbar();

  // FormCreate.
  FFrameExplorer->Build();
  FFrameExplorer->vstExplorer->setFocus();
  // Guarded, so a failure while selecting the queue does not abort the construction.
  Guarded([this] { FFrameExplorer->Tree().Select(ConvertingNode()); });
  actShutdown->setChecked(tasks::Configuration().ShutdownWhenDone);
  // The status bar gets a function rather than the node, so it reads the current queue each time.
  FQueueStatus = new TQueueStatus(*statusBar(), [this] { return ConvertingNode(); },
                                  std::make_unique<TUnityLauncherProgress>(), this);

  // The enable rules follow the tasks whenever the application has nothing else to do.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TFormMain::UpdateActions);
  // Run once now, so the actions are right before the first idle moment.
  UpdateActions();
}

TFormMain::~TFormMain() {
  // The tasks go while the data module still knows the window.
  ReleaseTasks();
  FDm.SetMainWindow(nullptr);
}

tasks::TConvertingNode* TFormMain::ConvertingNode() const { return FFrameExplorer->Tree().ConvertingNode(); }

void TFormMain::ReleaseTasks() { FFrameExplorer->DestroyTree(); }

void TFormMain::createActions() {
  auto make = [this](const char* caption, int image, const std::function<void()>& effect) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    if (image >= 0) action->setIcon(TdmGlobal::ToolbarImage(image));
    // The effect is copied into the connection, and each run of it is guarded.
    connect(action, &QAction::triggered, this, [effect] { Guarded(effect); });
    return action;
  };
  actNewConversion = make("New Conversion", tiNewConversion, [this] { NewConversion({}); });
  actNewConversion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  actStartTask = make("Start Task", tiStartTask, [this] {
    tasks::TAVTask* task = FFrameList->FocusedTask();
    if (!task) return;
    // A paused task resumes; any other task is started.
    if (task->Status == tasks::TAVTaskStatus::stPaused)
      task->Resume();
    else
      task->Start();
  });
  actPauseTask = make("Pause Task", tiPauseTask, [this] {
    if (tasks::TAVTask* task = FFrameList->FocusedTask()) task->Pause();
  });
  actStopTask = make("Stop Task", tiStopTask, [this] { FFrameList->StopSelectedTasks(); });
  actExit = make("Exit", -1, [this] {
    // Lets closeEvent skip the question about running tasks.
    FExitAtOnce = true;
    close();
  });
  actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  actOptions = make("Options", -1, [this] {
    // A limit raised lets waiting tasks start at once.
    if (ExecuteOptionsDialog(this) && ConvertingNode()) ConvertingNode()->StartWaiting();
  });
  actShutdown = make("Shutdown PC When Done", -1, [this] {
    // Kept in the configuration, which is saved at the end of the run.
    auto& config = tasks::Configuration();
    config.ShutdownWhenDone = !config.ShutdownWhenDone;
    actShutdown->setChecked(config.ShutdownWhenDone);
  });
  actShutdown->setCheckable(true);
  actPlayer = make("Audio Video Player", tiPlayer, [] { base::PlatformActions().RunProgram("Vistrel", {}); });
  actHome = make("Homepage", tiHome, [] { base::PlatformActions().OpenFile(HomePage); });
  actBugreport = make("Bug Report", -1, [] { base::PlatformActions().OpenFile(SupportMail); });
  actAbout = make("About...", -1, [this] { ExecuteAboutDialog(this); });
}

void TFormMain::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(actNewConversion);
  file->addSeparator();
  file->addAction(actStartTask);
  file->addAction(actPauseTask);
  file->addAction(actStopTask);
  file->addSeparator();
  file->addAction(actExit);
  mnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
  mnuTools->addAction(actPlayer);
  mnuTools->menuAction()->setVisible(false);
  QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
  options->addAction(actShutdown);
  options->addSeparator();
  options->addAction(actOptions);
  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->addAction(actHome);
  help->addAction(actBugreport);
  help->addSeparator();
  help->addAction(actAbout);
}

void TFormMain::createToolbar() {
  tlbMain = addToolBar(QStringLiteral("Main"));
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  tlbMain->setIconSize(QSize(48, 48));
  tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Only the four task actions and Homepage go on the toolbar; the rest are in the menus only.
  for (QAction* action : {actNewConversion, actStartTask, actPauseTask, actStopTask}) tlbMain->addAction(action);
  tlbMain->addSeparator();
  tlbMain->addAction(actHome);
  // The captions sit under the images in buttons of a fixed width: a smaller type keeps
  // "New Conversion" whole.
  QFont captionFont = tlbMain->font();
  captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
  for (QAction* action : tlbMain->actions())
    if (QWidget* button = tlbMain->widgetForAction(action); button && !action->isSeparator()) {
      button->setFixedSize(ToolButtonWidth, ToolButtonHeight);
      button->setFont(captionFont);
    }
}

void TFormMain::UpdateActions() {
  if (!FFrameExplorer || !FFrameList) return;
  const tasks::TAVTask* task = FFrameList->FocusedTask();
  // With no focused task, the status counts as finished, which enables neither Start nor Pause.
  const auto status = task ? task->Status : tasks::TAVTaskStatus::stFinished;
  // Start is enabled for a paused task, or for a failed one whose CanStart allows it.
  actStartTask->setEnabled(task && (status == tasks::TAVTaskStatus::stPaused ||
                                    (status == tasks::TAVTaskStatus::stError && task->CanStart())));
  actPauseTask->setEnabled(task && status == tasks::TAVTaskStatus::stRunning);
  // Stop follows the whole selection, not only the focused task.
  actStopTask->setEnabled(FFrameList->AnyActiveSelected());
  FDm.UpdateActions();
}

bool TFormMain::QueueBusy() const {
  const tasks::TConvertingNode* queue = ConvertingNode();
  if (!queue) return false;
  for (const auto& task : queue->Tasks())
    if (isActive(*task)) return true;
  return false;
}

void TFormMain::NewConversions(const std::vector<std::string>& sources) {
  const std::vector<std::string> files = tasks::ExpandSources(sources, false);
  if (files.empty()) {
    std::string names;
    for (const std::string& source : sources) names += (names.empty() ? "" : ", ") + source;
    // Sources "a" and "b" give "a, b holds no video or audio files".
    throw base::EVelocastError(base::Format("%s holds no video or audio files", names.c_str()));
  }
  // A single file goes through the single-file wizard instead.
  if (files.size() == 1) return NewConversion(files.front());
  auto conversions = ShowNewConversionWizard(this, FDm.ProfileList(), files, ConvertingNode());
  // The queue is looked up again after the modal wizard has returned.
  tasks::TConvertingNode* queue = ConvertingNode();
  if (!queue) return;
  // A conversion that cannot start does not keep the rest of the batch out of the queue.
  std::string refused;
  for (auto& settings : conversions) {
    // Copied before the settings are moved into the queue, so the error message can still name the
    // file.
    const std::string source = settings->SourceFile;
    try {
      queue->NewConversion(std::move(settings));
    } catch (const std::exception& e) {
      refused += "\n" + source + ": " + e.what();
    }
  }
  if (!refused.empty()) base::Prompts().ShowError("These files could not be converted:" + refused);
}

void TFormMain::NewConversion(const std::string& sourceFile) {
  std::unique_ptr<tasks::TConversionSettings> settings = ShowNewConversionWizard(this, FDm.ProfileList(), sourceFile, ConvertingNode());
  if (!settings) return;
  if (tasks::TConvertingNode* queue = ConvertingNode())
    queue->NewConversion(std::move(settings));
  else
    media::DiscardUnopenedStream(settings->SourceFile);  // nothing will open a title stream
}

bool TFormMain::formCloseQuery() {
  // An idle or missing queue closes without a question.
  if (!QueueBusy()) return true;
  // Enter must not end the running conversions by accident: "No" is offered first.
  if (!base::Prompts().AskYesNo("There are running tasks, are you sure to exit?", base::TAnswer::No)) return false;
  // The question's own event loop may have seen tasks end: look again.
  if (tasks::TConvertingNode* queue = ConvertingNode()) {
    // The active tasks are collected first and stopped afterwards, so the stops do not act on the
    // task list while it is being walked.
    std::vector<tasks::TAVTask*> active;
    for (const auto& task : queue->Tasks())
      if (isActive(*task)) active.push_back(task.get());
    for (tasks::TAVTask* task : active) task->Stop();
  }
  return true;
}

void TFormMain::closeEvent(QCloseEvent* event) {
  bool allowed = FExitAtOnce;
  // An exception during the question leaves allowed false, which keeps the window open.
  if (!allowed) Guarded([&] { allowed = formCloseQuery(); });
  if (!allowed) {
    event->ignore();
    return;
  }
  event->accept();
  // RunDesktop sets OnClosed to quit the message loop.
  if (OnClosed) OnClosed();
}

}  // namespace vc::gui
