// The wizard with several source files: their list in place of the preview, a folder as the
// target, and one conversion per file through the conversion composer.
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <filesystem>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompts.h"
#include "gui/FormNewConversion.h"
#include "gui/FramePreview.h"
#include "gui/WizardBatchList.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionComposer.h"
#include "tasks/TargetNames.h"

namespace vc::gui {

void TFormNewConversion::SetSourceFiles(const std::vector<std::string>& files) {
  if (files.size() <= 1) return SetSourceFile(files.empty() ? std::string() : files.front());
  const std::vector<std::string> refused = BatchList->SetFiles(files);
  if (!refused.empty()) {
    std::string text = "These files are left out, as they cannot be converted:";
    for (const std::string& line : refused) text += "\n" + line;
    base::Prompts().ShowError(text);
  }
  if (BatchList->Count() <= 1) return SetSourceFile(BatchList->Count() == 1 ? BatchList->Files().front() : "");
  {
    // The tab and the caption change together; the source change then runs once for both.
    const QSignalBlocker tabs(tabSource);
    const QSignalBlocker source(edtSource);
    tabSource->setCurrentWidget(tsVideoFile);
    edtSource->setText(QString::fromStdString(base::Format("%d files", BatchList->Count())));
  }
  sourceChange();
}

bool TFormNewConversion::IsBatch() const { return tabSource->currentWidget() == tsVideoFile && BatchList->Count() > 1; }

void TFormNewConversion::showSourceView() {
  const bool batch = IsBatch();
  if (batch) FramePreview->Close();
  FramePreview->setVisible(!batch);
  BatchList->setVisible(batch);
}

void TFormNewConversion::chooseTargetFolder() {
  const std::string folder = TargetFolderDialog(this, edtSavePath->text().toStdString());
  if (!folder.empty()) edtSavePath->setText(QString::fromStdString(folder));
}

void TFormNewConversion::finishBatch() {
  const std::string folder = edtSavePath->text().trimmed().toStdString();
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
    throw base::EVelocastError(
        base::Format("%s is a file: the files of a batch are written into a folder.", folder.c_str()));
  // Free names, distinct within the batch: no file is replaced, no two tasks write one file.
  const std::vector<std::string>& sources = BatchList->Files();
  const std::vector<std::string> targets =
      tasks::BatchTargetNames(sources, folder, CurrentProfile().Extension(), Queue);
  const tasks::TConversionRequest shared = choicesRequest();
  std::vector<std::unique_ptr<tasks::TConversionSettings>> results;
  for (size_t i = 0; i < sources.size(); ++i) {
    tasks::TConversionRequest request = shared;
    request.SourceFile = sources[i];
    request.TargetFile = targets[i];
    results.push_back(tasks::ComposeConversion(request, tasks::Configuration()));
  }
  FResults = std::move(results);
  accept();
}

std::vector<std::unique_ptr<tasks::TConversionSettings>> TFormNewConversion::TakeResults() {
  std::vector<std::unique_ptr<tasks::TConversionSettings>> results = std::move(FResults);
  FResults.clear();
  if (FResult) results.push_back(std::move(FResult));
  return results;
}

}  // namespace vc::gui
