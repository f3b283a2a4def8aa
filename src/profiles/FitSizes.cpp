/*
 * Maps the fit-size choices to their boxes and names, and reads or writes the box in conversion
 * options; a box of 0 by 0 means no box.
 */
#include "profiles/FitSizes.h"

#include "base/Format.h"
#include "engine/AVConvertOptions.h"

namespace vc::profiles {

// 480p is 854 wide: 16:9 at 480 lines, rounded to an even width.
const std::array<TFitBox, 5> FitBoxes = {{
    {TFitSize::Source, "Source", 0, 0},
    {TFitSize::p2160, "2160p", 3840, 2160},
    {TFitSize::p1080, "1080p", 1920, 1080},
    {TFitSize::p720, "720p", 1280, 720},
    {TFitSize::p480, "480p", 854, 480},
}};

std::optional<TFitSize> FitSizeByName(const std::string& name) {
  for (const TFitBox& box : FitBoxes)
    if (base::SameText(box.Name, name)) return box.Size;
  return std::nullopt;
}

const TFitBox& FitBoxOf(TFitSize size) {
  for (const TFitBox& box : FitBoxes)
    if (box.Size == size) return box;
  // A value outside the table falls back to the Source row.
  return FitBoxes[0];
}

TFitSize FitSizeOf(const engine::TAVConvertOptions& options) {
  const auto& video = options.VideoOptions;
  for (const TFitBox& box : FitBoxes)
    if (box.Width == video.MaxFrameWidth && box.Height == video.MaxFrameHeight) return box.Size;
  return TFitSize::Source;
}

void ApplyFitSize(engine::TAVConvertOptions& options, TFitSize size) {
  const TFitBox& box = FitBoxOf(size);
  options.VideoOptions.MaxFrameWidth = box.Width;
  options.VideoOptions.MaxFrameHeight = box.Height;
}

}  // namespace vc::profiles
