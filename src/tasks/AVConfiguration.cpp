/*
 * Keeps the settings object and its performance sub-object in step with an XML file. The property
 * tables name the stored fields, Assign copies them field by field, and the column-width helpers
 * parse and rewrite one ';'-joined string. Load writes the file first when it is missing, then
 * reads it through a scratch copy that is assigned back. Writing goes to a temporary file that is
 * renamed over the target.
 */
#include "tasks/AVConfiguration.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "base/AppPaths.h"
#include "base/Format.h"
#include "base/ObjectXml.h"
#include "base/PlatformActions.h"

namespace vc::tasks {

const base::TPropTable& TPerformanceOptions::Properties() const {
  using C = TPerformanceOptions;
  static const base::TPropTable table = base::TPropTableBuilder<C>()
                                            .Field("ThreadCount", &C::ThreadCount)
                                            .Field("ThreadPrority", &C::ThreadPrority)
                                            .Field("ConversionsAtOnce", &C::ConversionsAtOnce, 0)
                                            .Build();
  return table;
}

void TPerformanceOptions::Assign(const base::TPersistent& source) {
  const auto* s = dynamic_cast<const TPerformanceOptions*>(&source);
  if (!s) AssignError(source);
  ThreadCount = s->ThreadCount;
  ConversionsAtOnce = s->ConversionsAtOnce;
  ThreadPrority = s->ThreadPrority;
}

TAVConfiguration::TAVConfiguration() : OutputFolder(base::HomeFolder() + "/Conversion") {}

const base::TPropTable& TAVConfiguration::Properties() const {
  using C = TAVConfiguration;
  // The trailing number on some fields equals that member's initial value (1 for ShowAlert's true,
  // 0 elsewhere). PerformanceOptions is a nested object with its own table.
  static const base::TPropTable table = base::TPropTableBuilder<C>()
                                            .Field("PerformanceOptions", &C::PerformanceOptions)
                                            .Field("ShutdownWhenDone", &C::ShutdownWhenDone, 0)
                                            .Field("OutputFolder", &C::OutputFolder)
                                            .Field("ShowAlert", &C::ShowAlert, 1)
                                            .Field("ListColumnWidths", &C::ListColumnWidths)
                                            .Field("WizardWidth", &C::WizardWidth, 0)
                                            .Field("WizardHeight", &C::WizardHeight, 0)
                                            .Field("LastProfileCategory", &C::LastProfileCategory)
                                            .Field("LastProfile", &C::LastProfile)
                                            .Field("LastCategoryId", &C::LastCategoryId, 0)
                                            .Build();
  return table;
}

void TAVConfiguration::Assign(const base::TPersistent& source) {
  const auto* s = dynamic_cast<const TAVConfiguration*>(&source);
  if (!s) AssignError(source);
  // Copied through its own Assign, as its copy assignment is deleted.
  PerformanceOptions.Assign(s->PerformanceOptions);
  ShutdownWhenDone = s->ShutdownWhenDone;
  OutputFolder = s->OutputFolder;
  ShowAlert = s->ShowAlert;
  ListColumnWidths = s->ListColumnWidths;
  WizardWidth = s->WizardWidth;
  WizardHeight = s->WizardHeight;
  LastProfileCategory = s->LastProfileCategory;
  LastProfile = s->LastProfile;
  LastCategoryId = s->LastCategoryId;
}

namespace {

// The "Header=pixels" entries of the stored column widths, in stored order.
std::vector<std::pair<std::string, int>> columnWidths(const std::string& stored) {
  std::vector<std::pair<std::string, int>> widths;
  size_t start = 0;
  // Each entry is split at its last '=', so a header holding '=' keeps it. Entries with no '=', no
  // number, a width of 0 or less, or a number out of int range are dropped. Example:
  // "Name=120;Size=x;Date=0" yields only Name 120.
  while (start < stored.size()) {
    size_t end = stored.find(';', start);
    if (end == std::string::npos) end = stored.size();
    const std::string entry = stored.substr(start, end - start);
    const size_t equals = entry.rfind('=');
    if (equals != std::string::npos) {
      try {
        const int pixels = std::stoi(entry.substr(equals + 1));
        if (pixels > 0) widths.emplace_back(entry.substr(0, equals), pixels);
      } catch (const std::exception&) {
        // An edited entry that does not read keeps the list's own width for its column.
      }
    }
    // After the final entry, end equals the size, so start passes it and the loop stops; a
    // trailing ';' adds nothing.
    start = end + 1;
  }
  return widths;
}

}  // namespace

std::optional<int> TAVConfiguration::ListColumnWidth(const std::string& header) const {
  // Parsed on every call; with a header stored twice, the first entry wins.
  for (const auto& [name, pixels] : columnWidths(ListColumnWidths))
    if (name == header) return pixels;
  return std::nullopt;
}

void TAVConfiguration::SetListColumnWidth(const std::string& header, int pixels) {
  auto widths = columnWidths(ListColumnWidths);
  // Old entries for header go and the new one is appended, so "A=10;B=20" with A set to 30 becomes
  // "B=20;A=30". Unparsed entries vanish on rewrite, and a width of 0 or less is written but
  // ignored when read.
  std::erase_if(widths, [&](const auto& entry) { return entry.first == header; });
  widths.emplace_back(header, pixels);
  std::string stored;
  for (const auto& [name, width] : widths) stored += (stored.empty() ? "" : ";") + name + "=" + std::to_string(width);
  ListColumnWidths = stored;
}

std::string TAVConfiguration::GetAppDataFolder() { return base::AppDataFolder(); }

std::string TAVConfiguration::GetConfigFile() { return GetAppDataFolder() + "Config.Xml"; }

void TAVConfiguration::Load() {
  // Writing first gives the read a file and applies the priority level; an existing file is read
  // without applying it.
  if (!std::filesystem::exists(GetConfigFile())) Save();
  LoadFromFile(GetConfigFile());
}

void TAVConfiguration::Save() {
  const std::string file = GetConfigFile();
  base::ForceDirectories(std::filesystem::path(file).parent_path().string());
  base::PlatformActions().SetProcessPriority(PerformanceOptions.ThreadPrority);
  SaveToFile(file);
}

void TAVConfiguration::LoadFromFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened leaves every value as it was, with no error.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // Read into a scratch object so a value that does not parse leaves this one untouched.
  TAVConfiguration loaded;
  // The scratch starts as a copy of this object, so a field the file does not name keeps its
  // current value, not the constructor's.
  loaded.Assign(*this);
  base::ReadObjectXml(text.str(), loaded);
  Assign(loaded);
}

void TAVConfiguration::SaveToFile(const std::string& file) const {
  const std::string text = base::WriteObjectXml(*this, base::TPropFormat::Node, {.Indented = true});
  // Write beside the file and rename over it, so a full disk never leaves half a configuration.
  const std::string temporary = file + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the check makes a failed write show here rather than pass unnoticed in the
    // destructor.
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary);
      throw base::EVelocastError(base::Format("Cannot write the configuration file %s", file.c_str()));
    }
  }
  std::error_code ec;
  // The error_code overloads keep failures from throwing the library's exception; the temporary is
  // removed, ignoring its own failure, before the message is thrown.
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw base::EVelocastError(base::Format("Cannot write the configuration file %s", file.c_str()));
  }
}

base::TService<TAVConfiguration>& ConfigurationService() {
  // Made on first use: the default output folder reads the environment.
  static TAVConfiguration loaded;
  static base::TService<TAVConfiguration> service(&loaded);
  return service;
}

}  // namespace vc::tasks
