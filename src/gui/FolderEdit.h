#pragma once
// A folder edit: the folder's path, typed or chosen with the platform's folder chooser.
#include <QString>

#include "gui/BrowseEdit.h"

namespace vc::gui {

class TFolderEdit final : public TBrowseEdit {
 public:
  explicit TFolderEdit(QWidget* parent = nullptr);
  QString Folder() const;
  void SetFolder(const QString& folder);
  // Where the chooser opens when the edit is empty.
  void SetInitialFolder(const QString& folder) { FInitialFolder = folder; }

 private:
  void browse() override;

  QString FInitialFolder;
};

}  // namespace vc::gui
