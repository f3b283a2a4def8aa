#pragma once
// The size choices of the Modern video profiles: the source's own size, or a box the picture is
// fitted into keeping its shape and never enlarged (the engine's MaxFrameWidth/Height).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vc::engine {
class TAVConvertOptions;
}

namespace vc::profiles {

enum class TFitSize : uint8_t { Source, p2160, p1080, p720, p480 };

struct TFitBox {
  TFitSize Size;
  const char* Name;  // as offered: "Source", "1080p"
  int32_t Width;     // pixels; 0 for Source
  int32_t Height;    // pixels; 0 for Source
};
extern const std::array<TFitBox, 5> FitBoxes;

// The choice named `name` (any letter case); none for a name that is no choice.
std::optional<TFitSize> FitSizeByName(const std::string& name);
const TFitBox& FitBoxOf(TFitSize size);
// The choice whose box the options hold; Source for none or a box of no choice.
TFitSize FitSizeOf(const engine::TAVConvertOptions& options);
// Sets the options' fit-within box; Source clears it.
void ApplyFitSize(engine::TAVConvertOptions& options, TFitSize size);

}  // namespace vc::profiles
