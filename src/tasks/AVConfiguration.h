#pragma once
// The user's settings that outlive a run, in VelocastConfig.Xml beside the application-data
// folder. One object per process, reached through Configuration().
#include <optional>
#include <string>

#include "base/Persistent.h"
#include "base/Service.h"

namespace vc::tasks {

class TPerformanceOptions final : public base::TPersistent {
 public:
  TPerformanceOptions() = default;
  TPerformanceOptions(const TPerformanceOptions&) = delete;
  TPerformanceOptions& operator=(const TPerformanceOptions&) = delete;
  std::string ClassName() const override { return "TPerformanceOptions"; }
  const base::TPropTable& Properties() const override;
  void Assign(const base::TPersistent& source) override;

  int32_t ThreadCount = 0;    // codec threads per conversion; 0 = processor count
  int32_t ThreadPrority = 2;  // process priority level 0..5 (the stored name is spelled so)
  // Conversions that run at once; the others wait. 0 "Automatic" (the processor count),
  // -1 "Unlimited", else 1..16. Stored only when not Automatic.
  int32_t ConversionsAtOnce = 0;
};

class TAVConfiguration final : public base::TPersistent {
 public:
  TAVConfiguration();
  TAVConfiguration(const TAVConfiguration&) = delete;
  TAVConfiguration& operator=(const TAVConfiguration&) = delete;
  std::string ClassName() const override { return "TAVConfiguration"; }
  const base::TPropTable& Properties() const override;
  void Assign(const base::TPersistent& source) override;

  TPerformanceOptions PerformanceOptions;
  bool ShutdownWhenDone = false;
  std::string OutputFolder;  // $HOME/Conversion at first
  bool ShowAlert = true;
  // Task list column widths the user set, "Header=pixels" joined by ';'. Empty (or a column not
  // named) = the width the list gives the column itself.
  std::string ListColumnWidths;
  // The new-conversion wizard as the user left it: its size in pixels (0 = the size it gives
  // itself), the profile last chosen (its category and description; empty = the first
  // category's first profile) and the history category conversions were last filed into (0 = the
  // root). Stored only when set.
  int32_t WizardWidth = 0;
  int32_t WizardHeight = 0;
  std::string LastProfileCategory;
  std::string LastProfile;
  int32_t LastCategoryId = 0;

  // The stored width of the task list column captioned header, in pixels; none when not stored.
  std::optional<int> ListColumnWidth(const std::string& header) const;
  void SetListColumnWidth(const std::string& header, int pixels);

  // Saves first when the file is missing, then reads it. Raises the reading errors.
  void Load();
  // Creates the folder, applies the priority level, writes the file.
  void Save();
  void LoadFromFile(const std::string& file);
  void SaveToFile(const std::string& file) const;

  static std::string GetAppDataFolder();  // .../Tamberlin/Velocast, no trailing separator
  static std::string GetConfigFile();     // GetAppDataFolder() + "Config.Xml"
};

// The process-wide configuration: the one the programs load at start-up, unless a test installs
// its own.
base::TService<TAVConfiguration>& ConfigurationService();
inline TAVConfiguration& Configuration() { return ConfigurationService().Get(); }

}  // namespace vc::tasks
