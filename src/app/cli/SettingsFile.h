#pragma once
// A conversion's settings as a file of their own: what 'velocast-cli convert --save-settings'
// writes and 'velocast-cli run' reads, so that another machine or a scheduler runs it later.
#include <string>

namespace vc::tasks {
class TConversionSettings;
}

namespace vc::cli {

// Writes the settings' XML form to file, replacing it; false after a message on stderr naming
// the file and the reason. A file that could not be written whole is removed.
bool WriteSettingsFile(const tasks::TConversionSettings& settings, const std::string& file);

}  // namespace vc::cli
