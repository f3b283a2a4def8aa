/*
 * Probes each given file and lists the ones the probe accepts, showing each one's name, rounded
 * length and size. The full paths of listed files go into FFiles in row order, so row i names
 * FFiles[i]. Refused files get no row, and their reasons are returned to the caller.
 */
#include "gui/WizardBatchList.h"

#include <QHeaderView>
#include <cmath>
#include <filesystem>

#include "base/AppPaths.h"
#include "base/Format.h"
#include "media/AVProbe.h"
#include "tasks/TaskCaptions.h"

namespace vc::gui {

TWizardBatchList::TWizardBatchList(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("BatchList"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("File"), QStringLiteral("Length"), QStringLiteral("Size")});
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  header()->setStretchLastSection(false);
}

std::vector<std::string> TWizardBatchList::SetFiles(const std::vector<std::string>& files) {
  // Each call replaces the list, so files from an earlier call are dropped.
  Clear();
  std::vector<std::string> refused;
  for (const std::string& file : files) {
    const media::TSourceVerdict facts = media::ProbeSourceFile(file);
    // A non-empty Reason marks a refused file: it gets no row and stays out of FFiles.
    if (!facts.Reason.empty()) {
      refused.push_back(file + ": " + facts.Reason);
      continue;
    }
    // Seconds are rounded to whole ones, so 59.6 is shown as the time text for 60; a length of
    // zero or less shows "?".
    const std::string length = facts.Seconds > 0 ? base::TimeText(std::llround(facts.Seconds)) : "?";
    auto* row = new QTreeWidgetItem(
        {QString::fromStdString(std::filesystem::path(file).filename().string()), QString::fromStdString(length),
         QString::fromStdString(tasks::SizeCaption(base::FileSize(file)))});
    // The row shows only the file name, so the full path goes in the tooltip.
    row->setToolTip(0, QString::fromStdString(file));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    addTopLevelItem(row);
    FFiles.push_back(file);
  }
  resizeColumnToContents(1);
  resizeColumnToContents(2);
  return refused;
}

void TWizardBatchList::Clear() {
  clear();
  FFiles.clear();
}

}  // namespace vc::gui
