#include "gui/WizardBatchList.h"

#include <QHeaderView>
#include <cmath>
#include <exception>
#include <filesystem>

#include "base/Format.h"
#include "media/AVProbe.h"
#include "tasks/TaskCaptions.h"

namespace vc::gui {

namespace {

struct TProbedFile {
  std::string Reason;  // why it cannot be a source; empty when it can
  double Seconds = 0;  // its length; 0 unknown
};

TProbedFile probe(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {.Reason = "there is no such file"};
  media::TAVProbe probe;
  probe.SetFileName(file);
  try {
    probe.SetActive(true);
  } catch (const std::exception& e) {
    return {.Reason = e.what()};
  }
  if (!probe.HasVideo() && !probe.HasAudio()) return {.Reason = "it holds no video or audio that can be decoded"};
  return {.Reason = {}, .Seconds = probe.Duration()};
}

}  // namespace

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
  Clear();
  std::vector<std::string> refused;
  for (const std::string& file : files) {
    const TProbedFile facts = probe(file);
    if (!facts.Reason.empty()) {
      refused.push_back(file + ": " + facts.Reason);
      continue;
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    const std::string length = facts.Seconds > 0 ? base::TimeText(std::llround(facts.Seconds)) : "?";
    auto* row = new QTreeWidgetItem(
        {QString::fromStdString(std::filesystem::path(file).filename().string()), QString::fromStdString(length),
         QString::fromStdString(tasks::SizeCaption(ec ? 0 : static_cast<int64_t>(bytes)))});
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
