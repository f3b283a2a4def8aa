/*
 * Supplies the catalogue suite's sources and runs conversions. Each clip is made once by the
 * shared ffmpeg fixture maker and described with the size, rate and sound its command produces.
 * RunConversion installs a queue dispatcher as the dispatcher service and pumps it on the calling
 * thread until the converter reports completion. It collects the log lines and error boxes along
 * the way. NumberedPictures lists the files of a numbered picture sequence.
 */
#include "CatalogueSupport.h"

#include <chrono>
#include <optional>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "base/Dispatcher.h"
#include "engine/AVConverter.h"
#include "support/Fixtures.h"

namespace vc::test {

namespace fs = std::filesystem;

const TSourceClip& Clip() {
  // A function-local static, so the fixture is made at the first call only; the numbers after it
  // must match the ffmpeg arguments.
  static const TSourceClip clip{
      FfmpegFixture("catalogue", "clip.avi",
              "-f lavfi -i testsrc2=size=320x240:rate=20:duration=2 -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 "
              "-ac 2 -c:v mpeg4 -q:v 4 -c:a pcm_s16le -f avi"),
      320, 240, {20, 1}, 22050, 2, 2.0};
  return clip;
}

const TSourceClip& DvClip() {
  static const TSourceClip clip{
      FfmpegFixture("catalogue", "dv.avi",
              "-f lavfi -i testsrc2=size=720x576:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 "
              "-ac 2 -c:v mpeg4 -q:v 5 -c:a pcm_s16le -f avi"),
      720, 576, {25, 1}, 48000, 2, 2.0};
  return clip;
}

// Zero size and a 0/1 rate mark this clip as having no picture.
const TSourceClip& ToneClip() {
  static const TSourceClip clip{
      FfmpegFixture("catalogue", "tone.wav", "-f lavfi -i sine=frequency=440:sample_rate=32000:duration=2 -ac 1 -c:a pcm_s16le -f wav"), 0, 0,
      {0, 1}, 32000, 1, 2.0};
  return clip;
}

TConversionResult RunConversion(const engine::TAVConvertOptions& options, const std::string& input,
                                const std::string& output) {
  TConversionResult result;
  result.Output = output;
  TRecordingPrompts prompts;
  base::TQueueDispatcher dispatcher;
  // The optional lets the service be removed at a chosen point, after the converter's block has
  // ended.
  std::optional<base::TScopedService<base::IDispatcher>> installed(std::in_place, base::DispatcherService(), dispatcher);
  // OnLog appends to the vector under this lock, so lines from concurrent calls do not interleave.
  std::mutex logMutex;
  {
    engine::TAVConverter converter;
    converter.SetConvertOptions(options);
    converter.InputFiles().Add(input);
    converter.OutputFiles().Add(output);
    // Set only by OnComplete, so the loop below ends only when the converter reports completion.
    bool completed = false;
    converter.OnLog = [&](engine::TAVConverter&, int, const std::string& line) {
      std::lock_guard lock(logMutex);
      result.Log.push_back(line);
    };
    converter.OnComplete = [&](engine::TAVConverter& c) {
      result.ErrorText = c.ErrorText();
      completed = true;
    };
    // A converter that refuses to start would never complete, so this throws instead of waiting
    // forever.
    if (!converter.Start()) throw std::runtime_error("the converter refused to start");
    while (!completed) dispatcher.waitForMessages(std::chrono::milliseconds(50));
  }
  // The service is removed only after the converter has been destroyed at the end of the block.
  installed.reset();
  result.ErrorBoxes = prompts.Errors;
  return result;
}

std::vector<std::string> NumberedPictures(const std::string& targetName) {
  const fs::path target(targetName);
  const std::string extension = target.extension().string();
  std::string stem = target.stem().string();
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  std::vector<std::string> pictures;
  // Counting starts at 1 and stops at the first missing number, so any pictures after a gap are
  // not listed.
  for (int n = 1;; ++n) {
    const fs::path picture = target.parent_path() / (stem + std::to_string(n) + extension);
    if (!fs::exists(picture)) break;
    pictures.push_back(picture.string());
  }
  return pictures;
}

}  // namespace vc::test
