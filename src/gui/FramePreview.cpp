#include "gui/FramePreview.h"

#include "preview/AVPlayer.h"
#include "preview/MediaGraph.h"

namespace vc::gui {

// Placeholder until the panel is built: a player on a graph, nothing shown.
struct TFramePreview::TImpl {
  preview::TMediaGraph Graph;
  preview::TAVPlayer Player;
};

TFramePreview::TFramePreview(QWidget* parent) : QWidget(parent), FImpl(std::make_unique<TImpl>()) {}
TFramePreview::~TFramePreview() = default;
bool TFramePreview::OpenFile(const std::string&) { return true; }
void TFramePreview::Close() {}
int TFramePreview::SelStart() const { return 0; }
int TFramePreview::SelEnd() const { return 0; }
void TFramePreview::SetSelection(int, int) {}
preview::TAVPlayer& TFramePreview::Player() { return FImpl->Player; }
preview::TMediaGraph& TFramePreview::FilterGraph() { return FImpl->Graph; }

}  // namespace vc::gui
