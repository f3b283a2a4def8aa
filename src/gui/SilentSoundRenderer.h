#pragma once
// TSilentSoundRenderer: the sound renderer of a machine without a sound output. It takes the
// sound pin's samples at their times and drops them, so a clip with sound plays (on the graph's
// steady clock) exactly as it would with a device.
#include "preview/BaseRenderer.h"

namespace vc::gui {

class TSilentSoundRenderer final : public preview::TBaseRenderer {
 public:
  TSilentSoundRenderer() : TBaseRenderer(preview::TMajorType::Audio, /*paced=*/true) {}

 protected:
  void RenderSample(const preview::TMediaSample&, int64_t) override {}
};

}  // namespace vc::gui
