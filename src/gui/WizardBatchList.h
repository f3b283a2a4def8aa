#pragma once
// TWizardBatchList: the wizard's list of source files when several are converted at once, shown
// where the preview is for one: each file's name, length and size.
#include <QTreeWidget>
#include <string>
#include <vector>

namespace vc::gui {

class TWizardBatchList final : public QTreeWidget {
 public:
  explicit TWizardBatchList(QWidget* parent = nullptr);

  // Lists the files that open as video or audio, in the order given; returns "FILE: reason" for
  // each one left out.
  std::vector<std::string> SetFiles(const std::vector<std::string>& files);
  void Clear();
  const std::vector<std::string>& Files() const { return FFiles; }
  int Count() const { return static_cast<int>(FFiles.size()); }

 private:
  std::vector<std::string> FFiles;
};

}  // namespace vc::gui
