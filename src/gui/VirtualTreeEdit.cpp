/*
 * Puts a frame explorer inside a popup frame and attaches it to a combo box whose single item
 * shows the chosen category's name. Opening the popup rebuilds the tree and selects the current
 * category. A selection change or Enter in the tree ends in accept, which reads the focused node,
 * hides the popup, stores the category's id and folder, and fires OnChange. ShowCategory sets the
 * same values without firing OnChange.
 */
#include "gui/VirtualTreeEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/FrameExplorer.h"
#include "gui/Guarded.h"
#include "tasks/ConvertedNode.h"

namespace vc::gui {

// Gives the explorer a task list to write to that discards every call.
class TNullTaskList final : public tasks::ITaskListView {
 public:
  void SetColumns(const std::vector<tasks::TListColumn>&) override {}
  void ClearRows() override {}
  void AddRow(tasks::TNodeObject&) override {}
  void InsertRow(tasks::TNodeObject&, int) override {}
  void DeleteRow(const tasks::TNodeObject&) override {}
  void RepaintRow(const tasks::TNodeObject&) override {}
};

TPopVirtualTree::TPopVirtualTree(QWidget* parent)
    : QFrame(parent, Qt::Popup), FList(std::make_unique<TNullTaskList>()) {
  setObjectName(QStringLiteral("PopVirtualTree"));
  setFrameShape(QFrame::Box);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // FList is created in the member initializer list, so the list passed by reference here already
  // exists.
  FExplorer = new TFrameExplorer(*FList, nullptr, {.WithoutQueue = true, .WithoutMenus = true}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(FExplorer);
  // Each selection change accepts, so moving to another row picks it and closes the popup.
  FExplorer->OnSelectionChange = [this](tasks::TNodeObject*) {
    if (OnAccept) OnAccept();
  };
  FExplorer->OnAccept = [this] {
    if (OnAccept) OnAccept();
  };
}

// The tree goes while the list it names still exists.
TPopVirtualTree::~TPopVirtualTree() { FExplorer->DestroyTree(); }

void TPopVirtualTree::keyPressEvent(QKeyEvent* event) {
  // Escape closes without accepting, so the previous category stays chosen.
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  // Every other key is the tree's.
  QCoreApplication::sendEvent(FExplorer->vstExplorer, event);
}

TVirtualTreeEdit::TVirtualTreeEdit(QWidget* parent) : QComboBox(parent), FPopup(new TPopVirtualTree(this)) {
  setObjectName(QStringLiteral("VirtualTreeEdit"));
  setEditable(false);
  // The combo box holds this one item only; its text is replaced through setItemText(0, ...).
  addItem(QString());
  FPopup->OnAccept = [this] { accept(); };
}

TVirtualTreeEdit::~TVirtualTreeEdit() = default;

void TVirtualTreeEdit::showPopup() {
  Guarded([this] {
    FPopup->FrameExplorer()->Build();
    // While no category has been chosen yet (id 0), category 1 is selected.
    FPopup->FrameExplorer()->SelectCategory(FCategoryId > 0 ? FCategoryId : 1);
  });
  FPopup->setFixedSize(width(), TPopVirtualTree::PopupHeight);
  // Placed just below the edit in global coordinates, since the popup is a top-level window.
  FPopup->move(mapToGlobal(QPoint(0, height())));
  FPopup->show();
  FPopup->FrameExplorer()->vstExplorer->setFocus();
}

void TVirtualTreeEdit::hidePopup() {
  FPopup->hide();
  QComboBox::hidePopup();
}

bool TVirtualTreeEdit::ShowCategory(int categoryId) {
  TFrameExplorer& explorer = *FPopup->FrameExplorer();
  explorer.Build();
  tasks::TConvertedNode* category = categoryId > 0 ? explorer.Tree().FindCategory(categoryId) : nullptr;
  // An unknown or non-positive id changes only the shown text; FCategoryId and FCategoryPath keep
  // their values.
  if (!category) {
    if (const tasks::TConvertedNode* root = explorer.Tree().RootCategory())
      setItemText(0, QString::fromStdString(root->Category));
    return false;
  }
  setItemText(0, QString::fromStdString(category->Category));
  FCategoryId = category->CategoryId;
  FCategoryPath = category->Folder;
  return true;
}

void TVirtualTreeEdit::accept() {
  // The focused node may not be a category, and then dynamic_cast gives null; the popup still
  // closes, but nothing else changes.
  auto* category = dynamic_cast<tasks::TConvertedNode*>(FPopup->FrameExplorer()->FocusedNode());
  hidePopup();
  if (!category) return;
  setItemText(0, QString::fromStdString(category->Category));
  FCategoryId = category->CategoryId;
  FCategoryPath = category->Folder;
  if (OnChange) OnChange();
}

}  // namespace vc::gui
