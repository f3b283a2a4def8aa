/*
 * The line edit's text is the file edit's only state: FileName and SetFileName read and write it,
 * FileExists checks it on disk, and browse opens the file dialog with the filter that the
 * constructor converted once through NameFilters.
 */
#include "gui/FileEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace vc::gui {

QString NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  // Parts are taken in pairs; a trailing description without patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "PNG files (*.png)" is kept whole, while a description "Images" with "*.png;*.jpg" becomes
    // "Images (*.png *.jpg)".
    if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
      entries << description;
    else
      entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

TFileEdit::TFileEdit(const char* filter, QWidget* parent)
    : TBrowseEdit("Choose a file", parent), FFilter(NameFilters(QString::fromLatin1(filter))) {}

QString TFileEdit::FileName() const { return FEdit->text(); }

void TFileEdit::SetFileName(const QString& fileName) { FEdit->setText(fileName); }

bool TFileEdit::FileExists() const {
  const QString name = FEdit->text();
  // An empty text is never taken for a file, and a folder fails isFile.
  return !name.isEmpty() && QFileInfo(name).isFile();
}

void TFileEdit::browse() {
  // The dialog opens where the typed file is, or in the home folder.
  QString start = QFileInfo(FEdit->text()).absolutePath();
  if (FEdit->text().isEmpty() || !QDir(start).exists()) start = QDir::homePath();
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start, FFilter);
  // Native separators keep the shown path in the platform's form; a cancelled dialog gives an
  // empty name and leaves the text alone.
  if (!chosen.isEmpty()) FEdit->setText(QDir::toNativeSeparators(chosen));
}

}  // namespace vc::gui
