/*
 * Grabs pictures by running the preview's own graph with null renderers: the video one logs what
 * it receives, the file is opened through the player with the request's filters, the graph is
 * positioned and paused, and the call waits until the log holds enough pictures or an end of
 * stream. The graph is then stopped and the logged samples become timed BGRA pictures at the
 * player's video size.
 */
#include "preview/PictureGrab.h"

#include <cmath>
#include <memory>

#include "base/Errors.h"
#include "base/Format.h"
#include "preview/AVPlayer.h"
#include "preview/FFPushSource.h"
#include "preview/NullRenderer.h"

namespace vc::preview {

namespace {

// Scans a renderer log and keeps the pictures of its last segment, up to Count, together with that
// segment's start and whether the stream ended.
struct TCollector {
  explicit TCollector(int32_t count) : Count(count) {}
  const int32_t Count;
  int64_t SegmentStart = 0;  // 100 ns
  std::vector<const TRendererEntry*> Pictures;
  bool Ended = false;

  // Pictures of the segment that starts at the wanted time, from their start at or after it.
  void Collect(const std::vector<TRendererEntry>& log) {
    Pictures.clear();
    Ended = false;
    for (const TRendererEntry& entry : log) {
      if (entry.Kind == TRendererEntry::TKind::NewSegment) {
        SegmentStart = entry.SegmentStart;
        // A new segment drops what an earlier one delivered, so only pictures after the last
        // segment start count.
        Pictures.clear();
      } else if (entry.Kind == TRendererEntry::TKind::EndOfStream) {
        Ended = true;
      } else if (entry.Kind == TRendererEntry::TKind::Sample && entry.HasTime && entry.Start >= 0 &&
                 static_cast<int32_t>(Pictures.size()) < Count) {
        Pictures.push_back(&entry);
      }
    }
  }
  bool Done() const { return Ended || static_cast<int32_t>(Pictures.size()) >= Count; }
};

}  // namespace

std::vector<TGrabbedPicture> GrabPictures(const TGrabRequest& request) {
  auto video = std::make_shared<TNullRenderer>(TMajorType::Video, false, true);
  auto sound = std::make_shared<TNullRenderer>(TMajorType::Audio, false);
  TMediaGraph graph;
  graph.SetVideoRenderer(video);
  graph.SetSoundRenderer(sound);
  TAVPlayer player;
  player.SetFilterGraph(&graph);
  player.SetVideoFilters(request.VideoFilters);
  if (!player.OpenFile(request.Source))
    throw base::EVelocastError(base::Format("can not open the file %s!", request.Source.c_str()));
  if (!player.HasVideo()) throw base::EVelocastError("The source has no video");
  graph.SetActive(true);

  // Seconds to 100-ns units, negatives clamped to 0: 1.5 s gives 15,000,000.
  int64_t at = std::llround(std::max(request.At, 0.0) * 10'000'000);  // 100 ns
  // The source seeks within one pass of its loop: a time past the end would wrap around to a
  // picture of the start, labelled with the time asked for. Past the end there is no picture.
  if (const int64_t duration = graph.Duration(); duration > 0 && at >= duration) {
    graph.SetActive(false);
    return {};
  }
  graph.SetPositions(&at, 1 /* absolute */, nullptr, 0);
  // Cleared after the seek and before pausing, so the log holds only what the paused graph
  // delivers from the new position.
  video->ClearLog();
  graph.Pause();

  TCollector collector(request.Count);
  video->WaitFor(
      [&](const std::vector<TRendererEntry>& log) {
        // A fresh collector on each check, since the log grows between calls.
        TCollector probe(request.Count);
        probe.Collect(log);
        return probe.Done();
      },
      request.Timeout);
  graph.Stop();
  // A copy taken after Stop; the collector's pointers refer into this copy.
  const std::vector<TRendererEntry> log = video->Log();
  collector.Collect(log);
  // An end of stream with no picture is not an error: the result is then empty.
  if (collector.Pictures.empty() && !collector.Ended)
    throw base::EVelocastError("The source delivered no picture in time");

  const int32_t width = player.VideoWidth();
  const int32_t height = player.VideoHeight();
  std::vector<TGrabbedPicture> pictures;
  for (const TRendererEntry* entry : collector.Pictures) {
    TGrabbedPicture picture;
    // Sample starts count from their segment: a segment at 25,000,000 and a start of 400,000 give
    // 2.54 s.
    picture.Time = static_cast<double>(collector.SegmentStart + entry->Start) / 10'000'000;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels = entry->Data;
    // Cut or zero-padded to exactly Width x Height x 4 bytes.
    picture.Pixels.resize(static_cast<size_t>(width) * height * 4);
    pictures.push_back(std::move(picture));
  }
  graph.SetActive(false);
  return pictures;
}

}  // namespace vc::preview
