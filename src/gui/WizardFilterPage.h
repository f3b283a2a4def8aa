#pragma once
// The wizard's second page: the video filters of the conversion in a list, with a toolbar that
// adds, edits and deletes them. Each row owns its filter; the filters' own dialogs ask for their
// settings.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QToolBar;
class QToolButton;

namespace vc::profiles {
class TAVFilter;
}

namespace vc::gui {

class TWizardFilterPage final : public QWidget {
 public:
  explicit TWizardFilterPage(QWidget* parent = nullptr);
  ~TWizardFilterPage() override;

  // The filters' texts in list order, joined for TFilterOptions.VideoFilters.
  std::string JoinFilterStrings() const;
  int FilterCount() const { return static_cast<int>(FFilters.size()); }
  profiles::TAVFilter& Filter(int row) const { return *FFilters.at(row); }

  QToolBar* tlbFilters = nullptr;
  QToolButton* btnNewFilter = nullptr;  // "New Filter" with its drop-down menu
  QMenu* pmNewFilter = nullptr;
  QAction* actNewStdFilter = nullptr;
  QAction* actNewLogoFilter = nullptr;
  QAction* actNewTextFilter = nullptr;
  QAction* actNewSubtitleFilter = nullptr;
  QAction* actEditFilter = nullptr;
  QAction* actDeleteFilter = nullptr;
  QListWidget* lstFilters = nullptr;

  // The list or a filter in it changed (added, edited, deleted).
  std::function<void()> OnChange;

 private:
  // Shows the new filter's dialog; the filter joins the list only when the dialog is accepted.
  void addFilter(std::unique_ptr<profiles::TAVFilter> filter);
  void editSelected();
  void deleteSelected();
  int selectedRow() const;
  void updateActions();

  std::vector<std::unique_ptr<profiles::TAVFilter>> FFilters;  // one per row of lstFilters
};

}  // namespace vc::gui
