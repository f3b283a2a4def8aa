/*
 * Builds the object the whole desktop shares. It opens the task database and checks it at
 * construction, fills the profile list with the built-in catalogue and then the user's profiles,
 * and makes eight actions placed in two context menus. Icons are loaded by name from the
 * ":/icons/" resources. The actions work on the window given to SetMainWindow. Until then FForm is
 * null and the handlers find no task or node. UpdateActions runs each time either menu is about to
 * show, so the enabled actions match the entry the menu was opened on.
 */
#include "gui/dmGlobal.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <iterator>

#include "base/Format.h"
#include "base/PlatformActions.h"
#include "gui/FormCategory.h"
#include "gui/FormMain.h"
#include "gui/FrameExplorer.h"
#include "gui/FrameList.h"
#include "gui/Guarded.h"
#include "profiles/ModernCatalogue.h"
#include "profiles/ProfileFile.h"
#include "tasks/AVTask.h"
#include "tasks/ConvertedNode.h"
#include "tasks/TaskTree.h"

namespace vc::gui {

namespace {

// The picture and, where drawn, its twice-as-large one: Qt picks the one that fits the screen's
// scale, also when the window moves to a screen with another scale than the first one's.
QIcon resourceIcon(const char* name) {
  QIcon icon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name)));
  const QString doubled = QStringLiteral(":/icons/%1@2x.png").arg(QLatin1String(name));
  // Without an @2x file the icon holds one picture, which Qt scales.
  if (QFile::exists(doubled)) icon.addFile(doubled);
  return icon;
}

}  // namespace

TdmGlobal::TdmGlobal() {
  // DataModuleCreate: the database in the application-data folder, its conversions table, and the
  // user's profiles beside the built-in catalogue.
  dbConfig = std::make_unique<tasks::TTaskDatabase>();
  try {
    // "where 0" returns no rows, but preparing the statement makes SQLite read the file and find
    // the table. So a missing table or a file that is not a database fails here, not at the first
    // real query.
    dbConfig->Connection().Prepare("select * from Conversions where 0");
  } catch (const tasks::EDatabaseError& e) {
    // SQLite opens any file lazily: a file that is no task database shows here.
    throw tasks::EDatabaseError(base::Format("Can not open Database %s: %s", dbConfig->File().c_str(), e.what()), e.Code);
  }
  profiles::BuildBuiltInProfiles(profileList);
  // Load errors are shown, not thrown, so the constructor goes on with the built-in profiles only.
  LoadProfiles();
  createActions();
}

TdmGlobal::~TdmGlobal() = default;

void TdmGlobal::LoadProfiles() {
  try {
    profiles::LoadProfiles(profileList);
  } catch (const std::exception& e) {
    // A profile file that cannot be read leaves the built-in catalogue; the program still runs.
    base::Prompts().ShowError(e.what());
  }
}

void TdmGlobal::SaveProfiles() { profiles::SaveProfiles(profileList); }

QIcon TdmGlobal::ExplorerImage(int index) {
  static const char* const names[] = {"tree-queue", "tree-category"};
  // Only two tree images exist; any other index gives an empty icon.
  return index >= 0 && index < 2 ? resourceIcon(names[index]) : QIcon();
}

QIcon TdmGlobal::ListImage(int index) {
  static const char* const names[] = {"status-running",  "status-paused",  "status-error",
                                      "status-finished", "status-waiting", "status-stopped"};
  // std::size keeps the bound in step with the array. For example, index 6 gives an empty icon.
  return index >= 0 && index < static_cast<int>(std::size(names)) ? resourceIcon(names[index]) : QIcon();
}

QIcon TdmGlobal::ToolbarImage(int index) {
  switch (index) {
    case tiNewConversion: return resourceIcon("action-new");
    case tiStartTask: return resourceIcon("action-start");
    case tiPauseTask: return resourceIcon("action-pause");
    case tiStopTask: return resourceIcon("action-stop");
    case tiHome: return resourceIcon("action-home");
    case tiPlayer: return resourceIcon("action-player");
    // The enum skips 4 and 6 to 11, so those indices give an empty icon too.
    default: return {};
  }
}

QPixmap TdmGlobal::AlertImage() { return QPixmap(QStringLiteral(":/icons/alert.png")); }

QIcon TdmGlobal::ProgramIcon() {
  QIcon icon;
  // Qt picks the file nearest to the size a caller asks for.
  for (int size : {16, 32, 48, 128, 256}) icon.addFile(QStringLiteral(":/icons/velocast-%1.png").arg(size));
  return icon;
}

void TdmGlobal::createActions() {
  // Each action is parented to this, so Qt deletes it with the object. The handler is a
  // member-function pointer called on this.
  auto make = [this](const char* caption, void (TdmGlobal::*handler)()) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
  };
  actDelTask = make("Delete Task(s)", &TdmGlobal::actDelTaskExecute);
  actOpenSource = make("Open Source File", &TdmGlobal::actOpenSourceExecute);
  actOpenConverted = make("Open Converted File", &TdmGlobal::actOpenConvertedExecute);
  actExploreFile = make("Explore The File", &TdmGlobal::actExploreFileExecute);
  actOpenFolder = make("Open Folder", &TdmGlobal::actOpenFolderExecute);
  actNewCategory = make("New Category", &TdmGlobal::actNewCategoryExecute);
  actDelCategory = make("Delete", &TdmGlobal::actDelCategoryExecute);
  actCategoryProp = make("Properties", &TdmGlobal::actCategoryPropExecute);
  // Open Folder uses the same picture as a category in the tree (index 1).
  actOpenFolder->setIcon(ExplorerImage(1));

  // Null entries become separators: Open Folder | New Category, Delete | Properties.
  FConvertedMenu = makeMenu("pmConverted", {actOpenFolder, nullptr, actNewCategory, actDelCategory, nullptr,
                                             actCategoryProp});
  pmConverted = FConvertedMenu.get();
  FTaskMenu = makeMenu("pmTask", {actDelTask, nullptr, actOpenSource, actOpenConverted, actExploreFile});
  pmTask = FTaskMenu.get();
}

std::unique_ptr<QMenu> TdmGlobal::makeMenu(const char* name, std::initializer_list<QAction*> actions) {
  // The menus have no parent; the unique_ptr members own them, and pmConverted and pmTask only
  // point at them.
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QLatin1String(name));
  for (QAction* action : actions) {
    if (action)
      menu->addAction(action);
    else
      menu->addSeparator();
  }
  // The rules follow the entry the menu is opened on.
  connect(menu.get(), &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  return menu;
}

tasks::TConvertedNode* TdmGlobal::GetConvertedNode() const {
  // A focused node of any other type, or no focused node, gives null.
  return FForm ? dynamic_cast<tasks::TConvertedNode*>(FForm->FrameExplorer()->FocusedNode()) : nullptr;
}

void TdmGlobal::UpdateActions() {
  TFrameList* list = FForm ? FForm->FrameList() : nullptr;
  // Without a main window nothing counts as selected, so every task action is disabled.
  const int selected = list ? list->SelectedCount() : 0;
  tasks::TAVTask* focused = list ? list->FocusedTask() : nullptr;
  actDelTask->setEnabled(selected > 0);
  // Actions for a single task need exactly one selected row and a focused task that passes the
  // task's own test.
  actOpenSource->setEnabled(selected == 1 && focused && focused->CanOpenSource());
  const bool converted = selected == 1 && focused && focused->ConvertedIsValid();
  actOpenConverted->setEnabled(converted);
  actExploreFile->setEnabled(converted);
  actDelCategory->setEnabled(tasks::TTaskTree::CanDeleteCategory(GetConvertedNode()));
}

void TdmGlobal::actDelTaskExecute() {
  if (FForm) FForm->FrameList()->DeleteSelectedTasks();
}

void TdmGlobal::actOpenSourceExecute() {
  tasks::TAVTask* task = FForm ? FForm->FrameList()->FocusedTask() : nullptr;
  // The test is repeated here, so a trigger on a task that no longer passes it does nothing.
  if (task && task->CanOpenSource()) base::PlatformActions().OpenFile(task->Settings().SourceFile);
}

void TdmGlobal::actOpenConvertedExecute() {
  tasks::TAVTask* task = FForm ? FForm->FrameList()->FocusedTask() : nullptr;
  if (task && task->ConvertedIsValid()) base::PlatformActions().PlayFile(task->Settings().TargetFile);
}

void TdmGlobal::actExploreFileExecute() {
  tasks::TAVTask* task = FForm ? FForm->FrameList()->FocusedTask() : nullptr;
  if (task && task->ConvertedIsValid()) base::PlatformActions().ShowFile(task->Settings().TargetFile);
}

void TdmGlobal::actOpenFolderExecute() {
  if (tasks::TConvertedNode* node = GetConvertedNode()) base::PlatformActions().ShowFolder(node->Folder);
}

void TdmGlobal::actNewCategoryExecute() {
  tasks::TConvertedNode* parent = GetConvertedNode();
  if (!parent) return;
  std::string name;
  std::string folder;
  // The dialog starts with an empty name and folder; when it returns false, no category is made.
  if (!ExecuteCategoryDialog(FForm, name, folder, true)) return;
  FForm->FrameExplorer()->Tree().NewCategory(parent, name, folder);
}

void TdmGlobal::actDelCategoryExecute() {
  tasks::TConvertedNode* node = GetConvertedNode();
  // The tree deletes only when TTaskTree::CanDeleteCategory agrees, the same rule that enables the
  // action.
  if (tasks::TTaskTree::CanDeleteCategory(node)) FForm->FrameExplorer()->Tree().DeleteCategory(*node);
}

void TdmGlobal::actCategoryPropExecute() {
  tasks::TConvertedNode* node = GetConvertedNode();
  if (!node) return;
  // The dialog starts with the node's current name and folder, and false is passed where a new
  // category passes true.
  std::string name = node->Category;
  std::string folder = node->Folder;
  if (!ExecuteCategoryDialog(FForm, name, folder, false)) return;
  FForm->FrameExplorer()->Tree().SetCategoryProperties(*node, name, folder);
}

}  // namespace vc::gui
