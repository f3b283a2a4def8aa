#include "tasks/AVTask.h"

#include <filesystem>
#include <utility>

#include "base/Format.h"
#include "base/Prompts.h"
#include "tasks/AVConfiguration.h"
#include "tasks/CompletionAlerts.h"
#include "tasks/ConvertedNode.h"
#include "tasks/PersistentManager.h"
#include "tasks/TargetNames.h"
#include "tasks/TaskDatabase.h"

namespace vc::tasks {

namespace {

// Leading and trailing blanks and control characters go, as the list box cannot show them.
std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void deleteFileIfThere(const std::string& path) {
  std::error_code ec;
  if (fileExists(path)) std::filesystem::remove(path, ec);  // failures are not reported
}

}  // namespace

TAVTask::TAVTask(std::unique_ptr<TConversionSettings> settings, ITaskListView* list)
    : FSettings(settings ? std::move(settings) : std::make_unique<TConversionSettings>()),
      FConverter(std::make_unique<engine::TAVConverter>()) {
  ListView = list;
  connectEvents();
}

TAVTask::~TAVTask() {
  // The engine first: its worker may still append log lines, and the log dies with the task.
  FConverter.reset();
  DetachFromViews();
}

void TAVTask::connectEvents() {
  FConverter->OnLog = [this](engine::TAVConverter&, int, const std::string& text) { onLog(text); };
  FConverter->OnProgress = [this](engine::TAVConverter&) { onProgress(); };
  FConverter->OnComplete = [this](engine::TAVConverter&) { onComplete(); };
  FConverter->OnStopped = [this](engine::TAVConverter&) { FStopHonoured = true; };
}

void TAVTask::renewConverter() {
  // Only an engine that has ended is replaced: a destroyed working engine would stop its run.
  FConverter = std::make_unique<engine::TAVConverter>();
  connectEvents();
  FConverterUsed = false;
}

bool TAVTask::CanStart() const {
  if (IsDamaged() || FUnfiled || Status == TAVTaskStatus::stWaiting) return false;
  if (Status == TAVTaskStatus::stPaused) return true;
  if (FConverter->Busy()) return false;  // a stop was asked for, and the engine has not ended yet
  // A stopped or failed run in the history is filed: it is kept as it ended, never run over.
  if (IsConverted()) return false;
  if (Status == TAVTaskStatus::stError) return true;
  return !FConverterUsed && Status != TAVTaskStatus::stFinished;
}

int TAVTask::GetImageIndex() const {
  // A queue task that does not run and has not ended here (stopping, or of an earlier run) keeps
  // the error image it has always had.
  if (Status == TAVTaskStatus::stError && Outcome == TRunOutcome::Stopped) return siStopped;
  return static_cast<int>(Status);
}

bool TAVTask::IsConverted() const { return dynamic_cast<const TConvertedNode*>(FHolder) != nullptr; }

base::TStrings TAVTask::Log() const {
  std::lock_guard lock(FLogMutex);
  return FLog;
}

void TAVTask::SetLog(const base::TStrings& lines) {
  {
    std::lock_guard lock(FLogMutex);
    FLog = lines;
  }
  FLogChanged.store(true);
}

std::string TAVTask::LogText() const {
  const base::TStrings log = Log();
  std::string text;
  for (const std::string& line : log.Lines()) text += line + "\r\n";
  return text;
}

void TAVTask::addLogLine(const std::string& text) {
  {
    std::lock_guard lock(FLogMutex);
    while (FLog.Count() >= MaxLogLines) FLog.Delete(0);
    FLog.Add(trimmed(text));
  }
  FLogChanged.store(true);
}

void TAVTask::clearLogLines() {
  {
    std::lock_guard lock(FLogMutex);
    FLog.Clear();
  }
  FLogChanged.store(true);
}

void TAVTask::refreshLogView(bool force) {
  const bool changed = FLogChanged.exchange(false);
  if ((changed || force) && LogList && LogList->ShownObject() == this) LogList->ShowLog(this, Log().Lines());
}

void TAVTask::repaintRow() {
  if (ListView && FHolder && FHolder->TreeView && FHolder->TreeView->SelectedNode() == FHolder)
    ListView->RepaintRow(*this);
}

void TAVTask::DetachFromViews() {
  if (ListView) ListView->DeleteRow(*this);
  if (LogList && LogList->ShownObject() == this) LogList->ShowLog(nullptr, {});
  ListView = nullptr;
  InfoView = nullptr;
  LogList = nullptr;
}

// Worker thread: the line only joins the log; the UI thread shows it at the next progress report
// or at completion, so the worker never waits for the UI thread here.
void TAVTask::onLog(const std::string& text) { addLogLine(text); }

void TAVTask::onProgress() {
  repaintRow();
  refreshLogView();
}

void TAVTask::onComplete() {
  // A run that failed says why in its history: the error is the log's last line.
  const std::string error = FConverter->ErrorText();
  const bool stopped = std::exchange(FStopHonoured, false);
  Outcome = !error.empty() ? TRunOutcome::Failed : stopped ? TRunOutcome::Stopped : TRunOutcome::Finished;
  Status = Outcome == TRunOutcome::Finished ? TAVTaskStatus::stFinished : TAVTaskStatus::stError;
  repaintRow();
  if (!error.empty()) addLogLine(error);
  refreshLogView();
  // Taken first: filing may move the task out of the queue that installed it.
  const auto runEnded = OnRunEnded;
  try {
    FinishRun();
  } catch (const std::exception& e) {
    // The row stays a queue row; the task stays in the queue, done but not filed, so that it is
    // neither lost nor converted again over its output.
    FUnfiled = true;
    if (ID != 0 && TaskDatabaseOpen()) TaskDatabase().KeepUnfiledRow(ID, TPersistentManager::FinishedRowScript(*this));
    repaintRow();
    base::Prompts().ShowError(UnfiledTaskText(Settings().TargetFile, e.what()));
    if (runEnded) runEnded(*this);
    return;
  }
  // The error box has spoken for a failed run.
  if (Configuration().ShowAlert && Outcome != TRunOutcome::Failed) CompletionAlerts().Show(Settings().TargetFile, Outcome);
  // Once per run's end; taken out first, as the holder may move the task elsewhere.
  if (const auto ended = std::exchange(OnEnded, nullptr)) ended(*this);
  if (runEnded) runEnded(*this);
}

void TAVTask::FinishRun() {
  recordRunEnd();
  writeFinishedRow();
}

void TAVTask::writeFinishedRow() {
  // A category deleted while the task ran leaves the task to the root, in its settings and row alike.
  if (!TPersistentManager::CategoryExists(CategoryId())) FSettings->CategoryId = RootCategoryId;
  TPersistentManager::FinishDbTask(*this);
}

void TAVTask::FileAgain() {
  if (!FUnfiled) return;
  writeFinishedRow();
  FUnfiled = false;
  TaskDatabase().ForgetUnfiledRow(ID);
  repaintRow();
  if (const auto ended = std::exchange(OnEnded, nullptr)) ended(*this);
}

void TAVTask::recordRunEnd() {
  FSettings->Duration = FConverter->Duration();
  // A rerun of a stored task keeps the size its first run found.
  if (FSettings->SourceFileSize == 0) FSettings->SourceFileSize = FConverter->InputSize();
  Date = std::time(nullptr);
}

void TAVTask::Delete(bool deleteSource, bool deleteTarget) {
  TPersistentManager::DeleteTask(*this);
  // The kept update would find no row; it goes with the task.
  if (FUnfiled) TaskDatabase().ForgetUnfiledRow(ID);
  if (FConverter->Busy()) {
    // A stopped task whose engine has not ended yet: let it end (the output is finalised) before
    // its files go.
    FConverter->Stop();
    FConverter.reset();
    renewConverter();
  }
  if (deleteSource && Settings().SourceType == TAVSourceType::stFile) deleteFileIfThere(Settings().SourceFile);
  // A conversion run again into the same file leaves rows that share it: the file stays theirs.
  if (deleteTarget && !TargetNamedByOtherRow(Settings().TargetFile, ID)) deleteFileIfThere(Settings().TargetFile);
  DetachFromViews();
  if (TNodeObject* holder = FHolder) {
    std::unique_ptr<TAVTask> self = holder->TakeTask(*this);
    self.reset();  // destroys this task: nothing may touch it from here on
  }
}

void TAVTask::ClearLog() {
  TPersistentManager::ClearLog(*this);
  clearLogLines();
  refreshLogView(true);
}

bool TAVTask::CanOpenSource() const {
  return Settings().SourceType == TAVSourceType::stFile && fileExists(Settings().SourceFile);
}

bool TAVTask::ConvertedIsValid() const { return IsConverted() && fileExists(Settings().TargetFile); }

void TAVTask::LoadTaskInfo(IInfoView& info, ILogListView& log) {
  TNodeObject::LoadTaskInfo(info, log);
  info.SetColumns({{"Category", 100}, {"Property", 150}, {"Value", 150}});
  FLogChanged.store(false);
  log.ShowLog(this, Log().Lines());
}

void DeleteOrStopTasks(const std::vector<TAVTask*>& selection, bool deleteSource, bool deleteTarget) {
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    TAVTask* task = *it;
    if (task->Status == TAVTaskStatus::stError || task->Status == TAVTaskStatus::stFinished ||
        task->Status == TAVTaskStatus::stWaiting)
      task->Delete(deleteSource, deleteTarget);
    else
      task->Stop();
  }
}

std::string UnfiledTaskText(const std::string& targetFile, const std::string& reason) {
  const std::string database = TaskDatabaseOpen() ? TaskDatabase().File() : std::string("(none open)");
  return base::Format("%s is kept, but its history row could not be written to the database %s: %s",
                      targetFile.c_str(), database.c_str(), reason.c_str());
}

std::string DamagedTaskLogLine(int64_t rowId, const std::string& reason) {
  return base::Format("The stored settings of task %lld cannot be read: %s", static_cast<long long>(rowId),
                      reason.c_str());
}

std::string DvdRerunRefusedText(const TConversionSettings& settings, const std::string& reason) {
  return base::Format("The DVD title %d of %s cannot be opened again: %s", settings.DvdTitle,
                      settings.DvdVolume.empty() ? settings.DvdDriver.c_str() : settings.DvdVolume.c_str(),
                      reason.c_str());
}

}  // namespace vc::tasks
