/*
 * Turns a stored "description|patterns|..." filter into Qt's filter string by taking the parts in
 * pairs and rewriting each pair as one entry.
 */
#include "gui/FileDialogFilter.h"

#include <QStringList>

namespace vc::gui {

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList entries;
  // Parts are taken in pairs; a trailing description without patterns is dropped, so "A|*.a|B"
  // gives only the A entry.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // Qt takes the patterns from the parentheses at the end of the entry.
    if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
      description.truncate(description.lastIndexOf(QLatin1Char('(')));
    else if (!description.endsWith(QLatin1Char(' ')))
      description += QLatin1Char(' ');
    // Empty parts are skipped, so "*.wav;;*.mp3;" gives just two patterns.
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    entries << description + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace vc::gui
