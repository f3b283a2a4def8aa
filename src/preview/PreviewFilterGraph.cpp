/*
 * Builds and drives the preview's libavfilter graph. Build translates the filter text, splits off
 * its "synth" stages, puts the head filters (deinterlace, orientation, colour conversion) before
 * the user's first sub-graph, and hands the rest to the synth chain, which continues from that
 * graph's sink. Push feeds the buffer source; Pull pumps the synth stages and reads the last sink,
 * which the output queries also read.
 */
#include "preview/PreviewFilterGraph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "base/Errors.h"
#include "media/ColourFilters.h"
#include "media/FilterText.h"

namespace vc::preview {

namespace {

using base::EVelocastError;


// Messages the graph builder throws with, one per failing step.
const media::TFilterGraphErrors kErrors{"Can not create filter", "Can not init filter", "line filter failed",
                                        "Parse Graph Failed", "config graph failed"};
constexpr const char* kSynthFailure = "Parse Graph Failed";

}  // namespace

void TPreviewFilterGraph::Reset() {
  FSynth.Reset();
  FGraph.reset();
  FSource = nullptr;
  FSink = nullptr;
}

void TPreviewFilterGraph::Build(const TVideoInput& input, const std::string& filterText, int scalerFlags) {
  // The old graph goes first and the new one is stored only once everything is built, so a throw
  // leaves the object unbuilt.
  Reset();
  FInput = input;
  // "synth" items run between sub-graphs; the first ends in the pictures the scripts read.
  const std::string text = media::BlankFilterText(filterText) ? std::string() : media::TranslateFilterText(filterText);
  const media::TFilterPlan plan = media::CutSynthStages(text);
  const AVPixelFormat sinkFormats[] = {AV_PIX_FMT_BGRA, AV_PIX_FMT_NONE};

  media::TFilterGraphLayout layout;
  layout.Source = input;
  // An unknown sample aspect (numerator 0 or negative) is taken as square pixels.
  if (layout.Source.SampleAspect.num <= 0) layout.Source.SampleAspect = {1, 1};
  // Pictures marked interlaced go through the deinterlacer; the others pass it unchanged.
  if (input.Deinterlace) layout.Head.push_back({"yadif", "mode=send_frame:parity=auto:deint=interlaced", "deinterlace", {}});
  for (auto& filter : media::OrientationFilters(input.Orientation)) layout.Head.push_back(std::move(filter));
  media::AddColourFilters(layout, media::PlanColour({input.Height, input.Format, input.Colour}, {input.Height, AV_PIX_FMT_BGRA, {}}));
  layout.ScalerFlags = scalerFlags;
  layout.Filters = plan.Graphs.front();
  // Without synth stages the first graph ends in BGRA for the renderer; otherwise it ends in the
  // formats the stages read, and the synth chain is given the BGRA list.
  layout.SinkFormats = plan.Scripts.empty() ? sinkFormats : media::kStageFormats;
  layout.Errors = kErrors;
  media::TFilterGraph built = media::BuildFilterGraph(layout);
  if (FSynth.Build(plan, built.Sink, sinkFormats, {scalerFlags, 0, kSynthFailure}) < 0)
    throw EVelocastError(kSynthFailure);
  FGraph = std::move(built.Graph);
  FSource = built.Source;
  FSink = FSynth.Sink();
}

bool TPreviewFilterGraph::Push(AVFrame* frame) {
  if (!FGraph) return false;
  // KEEP_REF makes the source take its own reference, so the caller keeps the frame; a null frame
  // with no flags marks the end of input.
  return av_buffersrc_add_frame_flags(FSource, frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0) >= 0;
}

bool TPreviewFilterGraph::Pull(AVFrame* frame) {
  if (!FGraph) return false;
  // The synth stages move pictures from one sub-graph to the next before the last sink is read; a
  // failure there reports no picture.
  if (!FSynth.Empty() && FSynth.Pump() < 0) return false;
  return av_buffersink_get_frame(FSink, frame) >= 0;
}

int TPreviewFilterGraph::OutputWidth() const { return FSink ? av_buffersink_get_w(FSink) : 0; }
AVRational TPreviewFilterGraph::OutputSampleAspect() const {
  return FSink ? av_buffersink_get_sample_aspect_ratio(FSink) : AVRational{0, 1};
}
int TPreviewFilterGraph::OutputHeight() const { return FSink ? av_buffersink_get_h(FSink) : 0; }
AVRational TPreviewFilterGraph::OutputTimeBase() const {
  // Before a build, the input's time base stands in.
  return FSink ? av_buffersink_get_time_base(FSink) : FInput.TimeBase;
}

std::vector<std::string> TPreviewFilterGraph::FilterNames() const {
  std::vector<std::string> names;
  if (!FGraph) return names;
  for (unsigned i = 0; i < FGraph->nb_filters; ++i) names.emplace_back(FGraph->filters[i]->name);
  return names;
}

}  // namespace vc::preview
