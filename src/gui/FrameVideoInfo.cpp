#include "gui/FrameVideoInfo.h"

namespace vc::gui {

// Placeholder until the panel is built.
TFrameVideoInfo::TFrameVideoInfo(QWidget* parent) : QWidget(parent) {}
void TFrameVideoInfo::ClearVideoInfo() {}
void TFrameVideoInfo::ClearAudioInfo() {}
void TFrameVideoInfo::ShowVideoInfo(const std::string&, int, int, double, int) {}
void TFrameVideoInfo::ShowAudioInfo(const std::string&, int, double, bool) {}

}  // namespace vc::gui
