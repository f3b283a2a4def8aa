#pragma once
// The new-conversion wizard as the main window calls it: given an optional source file, it gives
// the settings of the conversion the user composed, or null when the user cancelled.
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace vc::profiles {
class TAVProfileList;
}
namespace vc::tasks {
class TConversionSettings;
class TConvertingNode;
}

namespace vc::gui {

// Shows the wizard modally over the given profiles, with sourceFile (may be empty) as its source.
// The targets of queue's tasks (none without a queue) are not proposed and not accepted.
// The caller owns the settings; a DVD conversion's source names a title stream that waits for the
// conversion to open it (media::DiscardUnopenedStream gives it back when nothing will).
std::unique_ptr<tasks::TConversionSettings> ShowNewConversionWizard(QWidget* parent, profiles::TAVProfileList& profiles,
                                                                    const std::string& sourceFile,
                                                                    const tasks::TConvertingNode* queue = nullptr);

// The same with sourceFiles as its sources: several make a batch. Gives one conversion per file
// of a batch, the one conversion otherwise, nothing when the user cancelled.
std::vector<std::unique_ptr<tasks::TConversionSettings>> ShowNewConversionWizard(
    QWidget* parent, profiles::TAVProfileList& profiles, const std::vector<std::string>& sourceFiles,
    const tasks::TConvertingNode* queue);

}  // namespace vc::gui
