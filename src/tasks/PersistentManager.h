#pragma once
// TPersistentManager: every statement on the task database, as class operations on the open
// TTaskDatabase. Identifiers are appended to the statements in decimal; every other value is a
// bound parameter. A statement SQLite rejects raises EDatabaseError with SQLite's message and code.
#include <memory>
#include <string>
#include <vector>

namespace vc::tasks {

class TAVTask;
class TConvertingNode;
class TConvertedNode;
class TConvertingTask;

class TPersistentManager final {
 public:
  TPersistentManager() = delete;

  // Inserts the task's queue row (Converting 1, its settings) and sets its ID.
  static void NewDbTask(TAVTask& task);
  // Marks the row finished with the task's settings, Date, category, log and Outcome. A task
  // without a row gets a finished row of its own, and its ID.
  static void FinishDbTask(TAVTask& task);
  // FinishDbTask's update of the task's row as an SQL script of its own, for a row that could not
  // be written now (TTaskDatabase::KeepUnfiledRow); a category gone by the time it runs becomes
  // the root.
  static std::string FinishedRowScript(const TAVTask& task);
  static bool CategoryExists(int32_t categoryId);
  // A stopped (stError) task for every row still converting that the queue does not hold yet, in
  // row order. A row whose settings do not read becomes a damaged task (TAVTask::DamageReason),
  // so one bad row never hides the others.
  static std::vector<std::unique_ptr<TConvertingTask>> LoadConvertingTask(const TConvertingNode& node);
  // Replaces the node's tasks by its category's finished conversions, newest first; damaged rows
  // are loaded as for the queue, with the error status.
  static void LoadConvertedTask(TConvertedNode& node);
  static void DeleteTask(const TAVTask& task);
  static void ClearLog(const TAVTask& task);
  static std::string GetConvertSettings(const TAVTask& task);

  // The categories whose parent is id (-1 for the top level), in the order the database gives.
  static std::vector<std::unique_ptr<TConvertedNode>> LoadConvertedNodes(int id);
  // Inserts the category under parentId and sets its CategoryId.
  static void NewCategory(TConvertedNode& node, int parentId);
  static void UpdateCategory(const TConvertedNode& node);
  // Deletes the category's row and the conversion rows filed under it (never the root category).
  static void DeleteCategory(const TConvertedNode& node);
};

}  // namespace vc::tasks
