// velocast-preview-bench: how fast the preview's decoding source delivers.
//
//   velocast-preview-bench throughput CLIP
//     plays CLIP through the player on a graph with unpaced null renderers and prints the
//     pictures delivered per second and the real-time factor;
//   velocast-preview-bench seek CLIP SEC...
//     holds CLIP paused on a graph with paced null renderers (a still picture, as the preview
//     panel shows while the user drags the slider) and, for each SEC, times SetPositions to the
//     first picture of the new position reaching the video renderer; prints each, the median and
//     the maximum.
//   velocast-preview-bench scrub CLIP SEC...
//     as seek, but as the preview panel seeks while the slider is dragged and when it is let go:
//     for each SEC, times the seek to the key frame at or before it (SeekToKeyFrame) to its
//     picture, then the exact seek that follows to the exact picture; prints each, and the
//     median and the maximum of both.
//
// Lines of "key value" pairs, so the script can read them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "preview/AVPlayer.h"
#include "preview/FFPushSource.h"
#include "preview/MediaGraph.h"
#include "preview/MediaSeeking.h"
#include "preview/NullRenderer.h"

using namespace vc::preview;
using TClock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kWait{120'000};
// Between two seeks: the source fills its queues after the still picture, and a seek is timed
// from a source that has settled, as after a pause of the user's hand.
constexpr std::chrono::milliseconds kSettle{500};

double secondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

bool ended(const std::vector<TRendererEntry>& log) {
  return !log.empty() && log.back().Kind == TRendererEntry::TKind::EndOfStream;
}

// A picture (held while paused, or presented) after the last new segment.
bool pictureOfNewSegment(const std::vector<TRendererEntry>& log) {
  bool segment = false;
  for (const TRendererEntry& e : log) {
    if (e.Kind == TRendererEntry::TKind::NewSegment) segment = true;
    if (segment && (e.Kind == TRendererEntry::TKind::Cue || e.Kind == TRendererEntry::TKind::Sample)) return true;
  }
  return false;
}

// The player on a graph with a null video renderer and a null sound renderer.
struct TRig {
  explicit TRig(bool paced)
      : Video(std::make_shared<TNullRenderer>(TMajorType::Video, paced)),
        Sound(std::make_shared<TNullRenderer>(TMajorType::Audio, paced)) {
    Graph.SetVideoRenderer(Video);
    Graph.SetSoundRenderer(Sound);
    Player.SetFilterGraph(&Graph);
  }
  ~TRig() { Graph.SetActive(false); }
  bool Open(const std::string& file) {
    if (!Player.OpenFile(file)) return false;
    Graph.SetActive(true);
    return true;
  }

  std::shared_ptr<TNullRenderer> Video;
  std::shared_ptr<TNullRenderer> Sound;
  TMediaGraph Graph;
  TAVPlayer Player;
};

int throughput(const std::string& clip) {
  TRig rig(false);
  const auto opening = TClock::now();
  if (!rig.Open(clip)) {
    std::fprintf(stderr, "cannot open %s\n", clip.c_str());
    return 1;
  }
  const double openSeconds = secondsSince(opening);
  const double clipSeconds = static_cast<double>(rig.Graph.Duration()) / 1e7;
  const auto start = TClock::now();
  if (rig.Graph.Play() != TResult::S_OK || !rig.Video->WaitFor(ended, kWait) || !rig.Sound->WaitFor(ended, kWait)) {
    std::fprintf(stderr, "playing %s did not end\n", clip.c_str());
    return 1;
  }
  const double seconds = secondsSince(start);
  const size_t pictures = rig.Video->SampleCount();
  std::printf("open %.3f pictures %zu seconds %.3f pictures_per_second %.1f realtime %.2f size %dx%d\n", openSeconds,
              pictures, seconds, static_cast<double>(pictures) / seconds, clipSeconds / seconds,
              rig.Player.VideoWidth(), rig.Player.VideoHeight());
  return 0;
}

// The median and the maximum of latencies (ms) as "PREFIXmedian_ms M PREFIXmax_ms X".
void printFigures(const char* prefix, std::vector<double> latencies) {
  std::sort(latencies.begin(), latencies.end());
  const size_t n = latencies.size();
  const double median = n % 2 ? latencies[n / 2] : (latencies[n / 2 - 1] + latencies[n / 2]) / 2;
  std::printf("%smedian_ms %.1f %smax_ms %.1f\n", prefix, median, prefix, latencies.back());
}

// Paused on the clip's first picture; false (with a message) when it does not show.
bool showPaused(TRig& rig, const std::string& clip) {
  if (!rig.Open(clip) || rig.Graph.Pause() != TResult::S_OK ||
      !rig.Video->WaitFor([](const auto& log) { return !log.empty(); }, kWait)) {
    std::fprintf(stderr, "cannot show %s\n", clip.c_str());
    return false;
  }
  return true;
}

// ms from a seek with flags to target (s) to its first picture; negative when none came.
double timeToPicture(TRig& rig, double target, uint32_t flags) {
  rig.Video->ClearLog();
  int64_t at = static_cast<int64_t>(target * 1e7);  // 100 ns
  const auto start = TClock::now();
  if (rig.Graph.SetPositions(&at, AM_SEEKING_AbsolutePositioning | flags, nullptr, 0) != TResult::S_OK ||
      !rig.Video->WaitFor(pictureOfNewSegment, kWait)) {
    std::fprintf(stderr, "no picture after a seek to %.3f s\n", target);
    return -1;
  }
  return secondsSince(start) * 1000;
}

int seek(const std::string& clip, const std::vector<double>& targets) {
  TRig rig(true);
  if (!showPaused(rig, clip)) return 1;
  std::vector<double> latencies;  // ms
  for (double target : targets) {
    std::this_thread::sleep_for(kSettle);
    latencies.push_back(timeToPicture(rig, target, 0));
    if (latencies.back() < 0) return 1;
    std::printf("seek %.3f ms %.1f\n", target, latencies.back());
  }
  std::printf("seeks %zu ", latencies.size());
  printFigures("", latencies);
  return 0;
}

int scrub(const std::string& clip, const std::vector<double>& targets) {
  TRig rig(true);
  if (!showPaused(rig, clip)) return 1;
  std::vector<double> keyFrame, exact;  // ms
  for (double target : targets) {
    std::this_thread::sleep_for(kSettle);
    keyFrame.push_back(timeToPicture(rig, target, AM_SEEKING_SeekToKeyFrame));
    exact.push_back(timeToPicture(rig, target, 0));
    if (keyFrame.back() < 0 || exact.back() < 0) return 1;
    std::printf("scrub %.3f key_ms %.1f exact_ms %.1f\n", target, keyFrame.back(), exact.back());
  }
  std::printf("seeks %zu ", targets.size());
  printFigures("key_", keyFrame);
  printFigures("exact_", exact);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "throughput" && argc == 3) return throughput(argv[2]);
  if (mode == "seek" && argc > 3) {
    std::vector<double> targets;
    for (int i = 3; i < argc; ++i) targets.push_back(std::atof(argv[i]));
    return seek(argv[2], targets);
  }
  if (mode == "scrub" && argc > 3) {
    std::vector<double> targets;
    for (int i = 3; i < argc; ++i) targets.push_back(std::atof(argv[i]));
    return scrub(argv[2], targets);
  }
  std::fprintf(stderr,
               "usage: velocast-preview-bench throughput CLIP\n"
               "       velocast-preview-bench seek CLIP SEC...\n"
               "       velocast-preview-bench scrub CLIP SEC...\n");
  return 2;
}
