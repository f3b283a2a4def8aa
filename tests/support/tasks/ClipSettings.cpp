/*
 * Fills a new TConversionSettings with the given source, target and category. It adds a fixed AVI
 * setup filed under the profile name "AVI MPEG-4", with mpeg4 video and mp2 audio. The caller owns
 * the result.
 */
#include "support/tasks/ClipSettings.h"

namespace vc::test {

std::unique_ptr<tasks::TConversionSettings> ClipSettings(const std::string& source, const std::string& target,
                                                         int categoryId) {
  auto settings = std::make_unique<tasks::TConversionSettings>();
  settings->SourceFile = source;
  settings->TargetFile = target;
  settings->Profile = "AVI MPEG-4";
  settings->CategoryId = categoryId;
  settings->ConvertOptions.OutputFormat = "avi";
  settings->ConvertOptions.VideoOptions.EncoderVideoCodecName = "mpeg4";
  settings->ConvertOptions.AudioOptions.EncoderAudioCodecName = "mp2";
  return settings;
}

}  // namespace vc::test
