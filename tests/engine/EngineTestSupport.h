#pragma once
// Helpers for the engine tests: the engine's fixtures, and a run of a converter to its end with
// the test thread as the user-interface thread.
#include <string>
#include <vector>

#include "base/Dispatcher.h"
#include "engine/AVConverter.h"
#include "support/TestSupport.h"

namespace vc::test {

// The fixture called name, made on first use:
//   "av.mp4"      testsrc2 320x240 25 fps + 440 Hz sine 48 kHz stereo, 16 s, mpeg4/aac
//   "av.mkv"      the same in Matroska
//   "late.mkv"    6 s of video, the audio starting 0.5 s after it
//   "tone.wav"    2 s 1 kHz sine, 48 kHz stereo, 16-bit, amplitude 1/8
//   "loud.wav"    the same at amplitude 3/4 (doubling it clips)
//   "chapters.mkv" av.mkv's content with chapters at 0, 4, 8 and 12 s
//   "subs.mkv"    6 s of 720x576 video with bitmap (DVD) subtitles shown at 1-2 s and 3-4 s
//   "vfr.mkv"     4 s of 25 fps video with every fifth frame left out (80 frames, gaps of 80 ms)
std::string EngineFixture(const std::string& name);

// The events of one run, recorded on the test thread.
struct TRunRecord {
  std::vector<std::string> Events;  // "progress", "stopped", "complete" in order (progress collapsed)
  int Progress = 0;
  int Completed = 0;
  int Stopped = 0;
  std::vector<std::string> Log;  // every line the converter logged, a handler set before kept
};

// Runs the converter to its end, serving its calls on this thread. onProgress runs inside each
// progress event.
TRunRecord RunToEnd(engine::TAVConverter& converter, base::TQueueDispatcher& dispatcher,
                    const std::function<void(engine::TAVConverter&)>& onProgress = {});

// A converter set up for one input and one output.
void SetFiles(engine::TAVConverter& converter, const std::string& input, const std::string& output);

}  // namespace vc::test
