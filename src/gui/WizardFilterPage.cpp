/*
 * Builds the filter page: a toolbar with a "New Filter" drop-down of four filter kinds and Edit
 * and Delete actions, above a single-selection list. FFilters and lstFilters are kept in step, so
 * row i of the list is FFilters[i]: addFilter appends to both, and deleteSelected removes the same
 * row from both. That is why a row found in the list can index the vector. Each accepted change
 * calls OnChange when it is set, and updateActions enables Edit and Delete only while a row is
 * selected.
 */
#include "gui/WizardFilterPage.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/Guarded.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"

namespace vc::gui {

namespace {

// A menu entry that builds a new default TFilter on each click and hands it to add, so every click
// gives its own object.
template <typename TFilter>
QAction* newFilterAction(QMenu* menu, const char* caption, const char* name,
                         const std::function<void(std::unique_ptr<profiles::TAVFilter>)>& add) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromUtf8(name));
  // The outer lambda copies add, so the entry still works after the caller's std::function is
  // gone. The connection uses menu as its context and ends with it.
  QObject::connect(action, &QAction::triggered, menu, [add] { Guarded([&] { add(std::make_unique<TFilter>()); }); });
  return action;
}

}  // namespace

TWizardFilterPage::TWizardFilterPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FilterPage"));
  tlbFilters = new QToolBar(this);
  tlbFilters->setObjectName(QStringLiteral("tlbFilters"));
  tlbFilters->setToolButtonStyle(Qt::ToolButtonTextOnly);

  pmNewFilter = new QMenu(this);
  pmNewFilter->setObjectName(QStringLiteral("pmNewFilter"));
  // Each menu entry keeps its own copy of this lambda, which reaches the page through this.
  const auto add = [this](std::unique_ptr<profiles::TAVFilter> filter) { addFilter(std::move(filter)); };
  actNewStdFilter = newFilterAction<profiles::TVideoStdFilter>(pmNewFilter, "New Standard Filters", "actNewStdFilter", add);
  actNewLogoFilter = newFilterAction<profiles::TLogoFilter>(pmNewFilter, "New Logo Filter", "actNewLogoFilter", add);
  actNewTextFilter =
      newFilterAction<profiles::TOverlayTextFilter>(pmNewFilter, "New Overlay Text Filter", "actNewTextFilter", add);
  actNewSubtitleFilter =
      newFilterAction<profiles::TSubtitleFilter>(pmNewFilter, "New Subtitle Filter", "actNewSubtitleFilter", add);

  btnNewFilter = new QToolButton(this);
  btnNewFilter->setObjectName(QStringLiteral("btnNewFilter"));
  btnNewFilter->setText(QStringLiteral("New Filter"));
  btnNewFilter->setMenu(pmNewFilter);
  // InstantPopup opens the menu on any click of the button, not only on its arrow.
  btnNewFilter->setPopupMode(QToolButton::InstantPopup);
  tlbFilters->addWidget(btnNewFilter);

  actEditFilter = tlbFilters->addAction(QStringLiteral("Edit Filter"));
  actEditFilter->setObjectName(QStringLiteral("actEditFilter"));
  actDeleteFilter = tlbFilters->addAction(QStringLiteral("Delete Filter"));
  actDeleteFilter->setObjectName(QStringLiteral("actDeleteFilter"));
  connect(actEditFilter, &QAction::triggered, this, [this] { Guarded([this] { editSelected(); }); });
  connect(actDeleteFilter, &QAction::triggered, this, [this] { Guarded([this] { deleteSelected(); }); });

  lstFilters = new QListWidget(this);
  lstFilters->setObjectName(QStringLiteral("lstFilters"));
  lstFilters->setSelectionMode(QAbstractItemView::SingleSelection);
  // Any change of selection, including one caused by removing a row, recomputes which actions are
  // enabled.
  connect(lstFilters, &QListWidget::itemSelectionChanged, this, [this] { updateActions(); });
  connect(lstFilters, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Only an item that is selected is edited, because editSelected works on the selected row, not
    // on the clicked item.
    if (item && item->isSelected()) Guarded([this] { editSelected(); });
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tlbFilters);
  layout->addWidget(lstFilters);
  // The list starts empty, so Edit and Delete start disabled.
  updateActions();
}

TWizardFilterPage::~TWizardFilterPage() = default;

// FFilters is in list order, so the joined text follows the rows from top to bottom.
std::string TWizardFilterPage::JoinFilterStrings() const { return profiles::VideoFiltersText(FFilters); }

void TWizardFilterPage::addFilter(std::unique_ptr<profiles::TAVFilter> filter) {
  if (!filter->ShowNewDialog()) return;  // cancelled: the new filter goes
  // The row's text is the display name at the time of adding; editSelected does not change it.
  lstFilters->addItem(QString::fromStdString(filter->GetDisplayName()));
  FFilters.push_back(std::move(filter));
  updateActions();
  if (OnChange) OnChange();
}

int TWizardFilterPage::selectedRow() const {
  const QList<QListWidgetItem*> selected = lstFilters->selectedItems();
  // Gives -1 when nothing is selected; with single selection there is at most one selected item.
  return selected.isEmpty() ? -1 : lstFilters->row(selected.front());
}

void TWizardFilterPage::editSelected() {
  const int row = selectedRow();
  // OnChange runs only when the edit dialog returns true.
  if (row < 0 || !FFilters.at(row)->ShowEditDialog()) return;
  if (OnChange) OnChange();
}

void TWizardFilterPage::deleteSelected() {
  const int row = selectedRow();
  if (row < 0) return;
  // takeItem removes the row and hands it over, so it is deleted here. The vector entry at the
  // same index is erased next so both stay aligned.
  delete lstFilters->takeItem(row);
  FFilters.erase(FFilters.begin() + row);
  updateActions();
  if (OnChange) OnChange();
}

void TWizardFilterPage::updateActions() {
  const bool selected = selectedRow() >= 0;
  actEditFilter->setEnabled(selected);
  actDeleteFilter->setEnabled(selected);
}

}  // namespace vc::gui
