/*
 * Builds and drives a chain of script stages between libavfilter sub-graphs. Build resets the
 * chain and checks the plan. For each script it then creates a stage and a sub-graph whose source
 * copies the size, format and clock of the sink before it. Pump pulls pictures out of each sink in
 * turn, runs the stage's script on them and pushes them into the next sub-graph's source, passing
 * the end of input along once. The caller's first sink must already be configured when Build runs,
 * because its properties are read there.
 */
#include "media/SynthChain.h"


extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vc::media {

// Ends at AV_PIX_FMT_NONE; it limits every sink that feeds a stage, so each script only receives
// planar 4:2:0 pictures.
const AVPixelFormat kStageFormats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_NONE};

void TSynthChain::Reset() {
  FGraphs.clear();
  FStages.clear();
  FFirstSink = nullptr;
}

AVFilterContext* TSynthChain::Sink() const { return FGraphs.empty() ? FFirstSink : FGraphs.back().Sink; }

int TSynthChain::Build(const TFilterPlan& plan, AVFilterContext* firstSink, const AVPixelFormat* lastFormats,
                       const TSubGraphOptions& options) {
  Reset();
  FFirstSink = firstSink;
  if (plan.Scripts.empty()) return 0;
  // Graphs holds the caller's first sub-graph text plus one per script, so two scripts need three
  // texts; any other count is refused before anything is built.
  if (plan.Graphs.size() != plan.Scripts.size() + 1) return AVERROR(EINVAL);
  for (const auto& script : plan.Scripts) {
    // A script made only of spaces, tabs or line breaks counts as missing.
    if (script.find_first_not_of(" \t\r\n") == std::string::npos) {
      av_log(nullptr, AV_LOG_ERROR, "The synth filter needs a script as its argument\n");
      return AVERROR(EINVAL);
    }
  }
  // Example with scripts A and B: A reads firstSink and feeds Graphs[1]; B reads that sub-graph's
  // sink and feeds Graphs[2], the only sink limited by lastFormats.
  for (size_t i = 0; i < plan.Scripts.size(); ++i) {
    FStages.push_back(std::make_unique<TSynthStage>(plan.Scripts[i]));
    TSubGraph& sub = FGraphs.emplace_back();
    const bool last = i + 1 == plan.Scripts.size();
    buildSubGraph(sub, i == 0 ? firstSink : FGraphs[i - 1].Sink, plan.Graphs[i + 1],
                  last ? lastFormats : kStageFormats, options);
  }
  return 0;
}

// The pictures a stage gives keep the size, format and clock of those it took.
void TSynthChain::buildSubGraph(TSubGraph& sub, AVFilterContext* previousSink, const std::string& text,
                                const AVPixelFormat* formats, const TSubGraphOptions& options) {
  TFilterGraphLayout layout;
  // The new source copies the previous sink's negotiated format, size, time base, aspect and rate,
  // so that sink must be configured first.
  layout.Source.Format = static_cast<AVPixelFormat>(av_buffersink_get_format(previousSink));
  layout.Source.Width = av_buffersink_get_w(previousSink);
  layout.Source.Height = av_buffersink_get_h(previousSink);
  layout.Source.TimeBase = av_buffersink_get_time_base(previousSink);
  layout.Source.SampleAspect = av_buffersink_get_sample_aspect_ratio(previousSink);
  layout.Source.FrameRate = av_buffersink_get_frame_rate(previousSink);
  layout.ScalerFlags = options.ScalerFlags;
  layout.Filters = text;
  layout.SinkFormats = formats;
  layout.Threads = options.Threads;
  layout.SourceName = "synth_src";
  layout.SinkName = "synth_out";
  layout.Errors = TFilterGraphErrors::All(options.Failure);
  TFilterGraph built = BuildFilterGraph(layout);
  sub.Graph = std::move(built.Graph);
  sub.Source = built.Source;
  sub.Sink = built.Sink;
}

int TSynthChain::Pump() {
  AVFrame* picture = FPicture.get();
  for (size_t i = 0; i < FStages.size(); ++i) {
    TSubGraph& to = FGraphs[i];
    AVFilterContext* from = i == 0 ? FFirstSink : FGraphs[i - 1].Sink;
    // Drains the sink until EAGAIN; once the end has been passed on, InputEnded keeps later Pump
    // calls from reading this sink again.
    while (!to.InputEnded) {
      int rc = av_buffersink_get_frame(from, picture);
      if (rc == AVERROR(EAGAIN)) break;
      if (rc == AVERROR_EOF) {
        to.InputEnded = true;
        // A null frame tells the next sub-graph's buffer source that no more pictures come.
        rc = av_buffersrc_add_frame_flags(to.Source, nullptr, 0);
        if (rc < 0) return rc;
        break;
      }
      if (rc < 0) return rc;
      // The script writes into the frame itself, so shared buffers are copied first; if that fails
      // the picture is dropped and the error returned.
      rc = av_frame_make_writable(picture);
      if (rc >= 0) {
        TSynthStage& stage = *FStages[i];
        // Read before Process: a stage whose LastError is already set has warned before, so its
        // later failures stay silent.
        const bool firstFailure = stage.LastError().empty();
        // A script that fails leaves the picture as it is; saying so once is enough.
        if (!stage.Process(picture) && firstFailure)
          av_log(nullptr, AV_LOG_WARNING, "synth: %s; the pictures pass unchanged\n", stage.LastError().c_str());
        rc = av_buffersrc_add_frame_flags(to.Source, picture, 0);
      }
      // The one frame is reused for every pull, so it is emptied each time, whether the push
      // worked or not.
      av_frame_unref(picture);
      if (rc < 0) return rc;
    }
  }
  return 0;
}

}  // namespace vc::media
