/*
 * The folder edit keeps its path in the line edit; browse opens the folder chooser at the typed
 * folder when it exists, otherwise at the initial folder, and writes back the choice.
 */
#include "gui/FolderEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace vc::gui {

TFolderEdit::TFolderEdit(QWidget* parent) : TBrowseEdit("Choose a folder", parent) {}

QString TFolderEdit::Folder() const { return FEdit->text(); }

void TFolderEdit::SetFolder(const QString& folder) { FEdit->setText(folder); }

void TFolderEdit::browse() {
  QString start = FEdit->text().trimmed();
  // Trimmed, so text of blanks only counts as empty.
  if (start.isEmpty() || !QDir(start).exists()) start = FInitialFolder;
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder"), start);
  // A cancelled chooser gives an empty string, which leaves the text as it was.
  if (!chosen.isEmpty()) FEdit->setText(QDir::toNativeSeparators(chosen));
}

}  // namespace vc::gui
