#include "tasks/NodeObject.h"

#include <algorithm>

#include "tasks/AVTask.h"

namespace vc::tasks {

TNodeObject::~TNodeObject() { ClearTasks(); }

void TNodeObject::AddTask(std::unique_ptr<TAVTask> task) {
  task->FHolder = this;
  FTasks.push_back(std::move(task));
}

std::unique_ptr<TAVTask> TNodeObject::TakeTask(const TAVTask& task) {
  std::unique_ptr<TAVTask> taken = TakeOwned(FTasks, task);
  if (taken) taken->FHolder = nullptr;
  return taken;
}

void TNodeObject::ClearTasks() {
  // A task's destructor may serve UI calls of other workers; take each out of the list first so
  // the list is never seen half destroyed.
  while (!FTasks.empty()) {
    std::unique_ptr<TAVTask> last = std::move(FTasks.back());
    FTasks.pop_back();
    last.reset();
  }
}

std::string NodeCaption(const TNodeObject* object, int column) { return object ? object->GetCaption(column) : std::string(); }

int NodeImageIndex(const TNodeObject* object) { return object ? object->GetImageIndex() : -1; }

std::string NodeStatusHint(const TNodeObject* object) { return object ? object->GetStatusHint() : std::string(); }

}  // namespace vc::tasks
