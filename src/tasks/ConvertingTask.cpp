/*
 * Drives one conversion task through its run states and gives the cells and hint of its row. Start
 * resumes a paused run, or, when the holding queue has no free place, parks the task in the
 * queue's waiting line; otherwise it calls run. run reopens a DVD title where needed, renews a
 * converter that has run before, loads source, target and options into the engine and starts it.
 * The queue later calls StartWaiting to launch a parked task. The captions and GetStatusHint read
 * the Status, Outcome and log state that Start, Pause, Resume and Stop change.
 */
#include "tasks/ConvertingTask.h"

#include "base/AppPaths.h"
#include "base/Format.h"
#include "base/Prompts.h"
#include "tasks/ConvertingNode.h"
#include "tasks/DvdTaskSource.h"
#include "tasks/TaskCaptions.h"

namespace vc::tasks {

namespace {

// Text after the last '/', or the whole path when it has none: "a/b/c.mp4" gives "c.mp4", and a
// path ending in '/' gives an empty string.
std::string fileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string TConvertingTask::sourceCaption() const {
  // A damaged task's settings are empty defaults, so the stored reason is shown in place of a
  // source.
  if (IsDamaged()) return base::Format("Damaged task: %s", DamageReason.c_str());
  const TConversionSettings& s = Settings();
  // A DVD source is shown as volume and title number: volume X, title 3 gives "dvd[X:title3]".
  if (s.SourceType == TAVSourceType::stDvd) return base::Format("dvd[%s:title%d]", s.DvdVolume.c_str(), s.DvdTitle);
  return fileNamePart(s.SourceFile);
}

std::string TConvertingTask::GetCaption(int column) const {
  // Queue rows and history rows have different column sets, so the task's converted state picks
  // which caption table answers.
  return IsConverted() ? historyCaption(column) : queueCaption(column);
}

std::string TConvertingTask::queueCaption(int column) const {
  const engine::TAVConverter& engine = Converter();
  switch (column) {
    case 0:
      return sourceCaption();
    case 1:
      // The stored size when a run has recorded it, otherwise what the engine has found.
      return SizeCaption(Settings().SourceFileSize != 0 ? Settings().SourceFileSize : engine.InputSize());
    case 2:
      return fileNamePart(Settings().TargetFile);
    case 3:
      return SizeCaption(engine.OutputSize());
    case 4:
      return GetTargetProfileText();
    case 5:
      return DurationCaption(engine.Duration());
    case 6:
      // Checked first, so an unfiled task shows this text whatever its status and engine progress.
      if (IsUnfiled()) return "Done, not filed";
      // The place in line comes from the holding queue; it is 0 when no converting queue holds the
      // task.
      if (Status == TAVTaskStatus::stWaiting) return base::Format("Waiting (%d)", waitingPlace());
      return base::Format("%d%%", engine.Progress());
    case 7:
      return BitrateCaption(engine.Bitrate());
    case 8:
      return base::TimeText(engine.RemainingSeconds());
    case 9:
      return base::TimeText(engine.ElapsedSeconds());
    default:
      return {};
  }
}

std::string TConvertingTask::historyCaption(int column) const {
  switch (column) {
    case 0:
      return sourceCaption();
    case 1:
      return SizeCaption(Settings().SourceFileSize);
    case 2:
      return fileNamePart(Settings().TargetFile);
    case 3:
      // The history row's target size is read from the file on disk rather than from the engine.
      return SizeCaption(base::FileSize(Settings().TargetFile));
    case 4:
      return GetTargetProfileText();
    case 5:
      return DurationCaption(Settings().Duration);
    case 6:
      return DateCaption(Date);
    case 7:
      // Damage overrides the stored outcome, since the task's settings could not be read.
      return IsDamaged() ? "Damaged" : OutcomeCaption(Outcome);
    default:
      return {};
  }
}

std::string TConvertingTask::GetStatusHint() const {
  if (IsDamaged()) return sourceCaption();
  // Only stError falls through to the checks below: waiting and finished have fixed texts, and
  // every other status has no hint.
  switch (Status) {
    case TAVTaskStatus::stWaiting:
      return base::Format("Waiting: number %d in line, it starts when a running conversion ends", waitingPlace());
    case TAVTaskStatus::stFinished:
      return OutcomeCaption(TRunOutcome::Finished);
    case TAVTaskStatus::stError:
      break;
    default:
      return {};
  }
  // Appended to the stopped and failed hints, so the user also learns that the history row is
  // still pending.
  const std::string filing = IsUnfiled() ? "; its history row could not be written yet" : "";
  if (Outcome == TRunOutcome::Stopped) return OutcomeCaption(Outcome) + filing;
  if (Outcome == TRunOutcome::Failed) {
    // The run's error is the last line of its log, in the queue and in the history alike.
    const base::TStrings log = Log();
    // An empty log gives an empty reason, and the hint then falls back to the plain failed
    // caption.
    const std::string reason = log.Count() > 0 ? log[log.Count() - 1] : std::string();
    return (reason.empty() ? OutcomeCaption(Outcome) : "Failed: " + reason) + filing;
  }
  // An error-status history task whose outcome is neither Stopped nor Failed shows its outcome
  // caption; an error-status queue task that did not fail is simply idle.
  if (IsConverted()) return OutcomeCaption(Outcome);
  return "Not running; Start Task runs it";
}

int TConvertingTask::waitingPlace() const {
  // Only a converting queue keeps a waiting line, so any other holder, or none, gives 0.
  const auto* queue = dynamic_cast<const TConvertingNode*>(Holder());
  return queue ? queue->WaitingPlace(*this) : 0;
}

bool TConvertingTask::Start() {
  // Start on a paused run continues it instead of starting over, and counts as success.
  if (Status == TAVTaskStatus::stPaused) {
    Resume();
    return true;
  }
  if (!CanStart()) return false;
  auto* queue = dynamic_cast<TConvertingNode*>(Holder());
  // The queue may begin a new batch before it is asked for a place, whether this task then runs or
  // waits.
  if (queue) queue->BeginBatchIfIdle();
  if (queue && !queue->HasFreePlace()) {
    // Nothing is opened while waiting: a DVD title is opened when the run starts.
    Status = TAVTaskStatus::stWaiting;
    // The ticket orders the waiting tasks; Stop and StartWaiting reset it to 0 when the task
    // leaves the line.
    WaitTicket = queue->NextWaitTicket();
    repaintRow();
    return true;
  }
  // A task with no converting queue as holder, or with a free place, runs at once.
  return run();
}

bool TConvertingTask::StartWaiting() {
  if (Status != TAVTaskStatus::stWaiting) return false;
  // Status leaves stWaiting before run, so a failed start leaves the task stopped rather than
  // still waiting. run repaints after calling the engine but not when it refuses a DVD rerun
  // early, so the repaint below covers that path.
  Status = TAVTaskStatus::stError;
  WaitTicket = 0;
  if (run()) return true;
  repaintRow();
  return false;
}

bool TConvertingTask::run() {
  // The title stream of a DVD task is gone once its run has opened it: open the title afresh.
  std::string reopenError;
  // A task read back from the database, or whose converter has already run, needs its DVD title
  // reopened. A refused reopen is shown to the user and nothing starts, with Status unchanged.
  if (Settings().SourceType == TAVSourceType::stDvd && (LoadedFromDatabase || converterUsed()) &&
      !ReopenDvdTitle(Settings(), reopenError)) {
    base::Prompts().ShowError(DvdRerunRefusedText(Settings(), reopenError));
    return false;
  }
  // A converter that has run once is replaced with a fresh one before it is used again.
  if (converterUsed()) renewConverter();

  Status = TAVTaskStatus::stRunning;
  // The log and its view are cleared so the new run's lines do not mix with the previous run's.
  clearLogLines();
  refreshLogView(true);
  engine::TAVConverter& engine = Converter();
  // Input and output lists are cleared first so a rerun does not keep the previous run's files.
  engine.InputFiles().Clear();
  engine.InputFiles().Add(Settings().SourceFile);
  engine.OutputFiles().Clear();
  engine.OutputFiles().Add(Settings().TargetFile);
  engine.SetConvertOptions(Settings().ConvertOptions);
  // The run's own copy: the stored settings keep their count for the next run.
  if (const auto* queue = dynamic_cast<const TConvertingNode*>(Holder()))
    engine.ConvertOptions().ThreadCount = queue->RunThreadCount(*this, Settings().ConvertOptions.ThreadCount);
  // Marked before Start, so even a start that fails makes the next run renew the converter.
  markConverterUsed();
  const bool started = engine.Start();
  if (!started) Status = TAVTaskStatus::stError;
  repaintRow();
  return started;
}

void TConvertingTask::Pause() {
  if (Status != TAVTaskStatus::stRunning) return;
  Status = TAVTaskStatus::stPaused;
  Converter().Pause();
  repaintRow();
  refreshLogView();  // no report comes while paused to show the last lines
}

void TConvertingTask::Resume() {
  if (Status != TAVTaskStatus::stPaused) return;
  Status = TAVTaskStatus::stRunning;
  Converter().Resume();
  repaintRow();
}

void TConvertingTask::Stop() {
  // A waiting task has no engine running: it only leaves the line, and the queue repaints the
  // other waiting rows because their places shift.
  if (Status == TAVTaskStatus::stWaiting) {
    Status = TAVTaskStatus::stError;
    WaitTicket = 0;
    repaintRow();
    if (auto* queue = dynamic_cast<TConvertingNode*>(Holder())) queue->RepaintWaiting();
    return;
  }
  // Only a running or paused run has an engine to stop; any other status is left as it is.
  if (Status != TAVTaskStatus::stRunning && Status != TAVTaskStatus::stPaused) return;
  Status = TAVTaskStatus::stError;
  Converter().Stop();
  repaintRow();
}

}  // namespace vc::tasks
