/*
 * Builds a libavfilter video graph from a TFilterGraphLayout in a fixed order. BuildFilterGraph
 * allocates the graph and sets its threads and scaler options. It then creates the source and the
 * sink, and chains onto the source the head filters, the optional scale and the optional pad.
 * Finally it links the user's text between that chain's end and the sink, and configures the
 * graph. TGraphAssembly wraps allocation, initialisation and linking so that each kind of failure
 * throws the layout's text for it. Every filter context belongs to the graph held in the returned
 * TFilterGraph.
 */
#include "media/FilterGraphBuilder.h"

#include "base/Errors.h"
#include "base/Format.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/opt.h>
}

namespace vc::media {

namespace {

using base::EVelocastError;


// The options libswscale takes the flags in (scale_sws_opts, a scaler's arguments).
std::string scalerOptions(int flags) { return base::Format("flags=0x%X", flags); }

// One filter of the graph; the steps throw the layout's texts.
class TGraphAssembly final {
 public:
  TGraphAssembly(AVFilterGraph* graph, const TFilterGraphErrors& errors) : FGraph(graph), FErrors(errors) {}

  AVFilterContext* Allocate(const char* filterName, const std::string& instanceName) const {
    const AVFilter* filter = avfilter_get_by_name(filterName);
    AVFilterContext* context = filter ? avfilter_graph_alloc_filter(FGraph, filter, instanceName.c_str()) : nullptr;
    // The Create text covers both a filter name libavfilter does not know and a failed allocation.
    if (!context) throw EVelocastError(FErrors.Create);
    return context;
  }
  void Init(AVFilterContext* context, const std::string& args) const {
    // Empty arguments are passed as null, so the filter starts with its defaults.
    if (avfilter_init_str(context, args.empty() ? nullptr : args.c_str()) < 0) throw EVelocastError(FErrors.Init);
  }
  AVFilterContext* Add(const char* filterName, const std::string& instanceName, const std::string& args) const {
    AVFilterContext* context = Allocate(filterName, instanceName);
    Init(context, args);
    return context;
  }
  // Links from to to and returns to, the new end of the chain.
  AVFilterContext* Link(AVFilterContext* from, AVFilterContext* to) const {
    if (avfilter_link(from, 0, to, 0) < 0) throw EVelocastError(FErrors.Link);
    return to;
  }

 private:
  AVFilterGraph* FGraph;
  // A reference to the layout's texts: the assembly must not outlive the layout, and it lives only
  // inside BuildFilterGraph.
  const TFilterGraphErrors& FErrors;
};

AVFilterContext* addSource(const TGraphAssembly& assembly, const TFilterGraphLayout& layout) {
  AVFilterContext* source = assembly.Allocate("buffer", layout.SourceName);
  TBufferSrcParametersPtr parameters(av_buffersrc_parameters_alloc());
  if (!parameters) throw EVelocastError(layout.Errors.Init);
  const TPictureSource& in = layout.Source;
  parameters->format = in.Format;
  parameters->width = in.Width;
  parameters->height = in.Height;
  parameters->time_base = in.TimeBase;
  parameters->sample_aspect_ratio = in.SampleAspect;
  parameters->frame_rate = in.FrameRate;
  // The buffer source needs its format, size and time base before avfilter_init_str, so these
  // parameters are set first.
  if (av_buffersrc_parameters_set(source, parameters.get()) < 0) throw EVelocastError(layout.Errors.Init);
  assembly.Init(source, {});
  return source;
}

AVFilterContext* addSink(const TGraphAssembly& assembly, const TFilterGraphLayout& layout) {
  AVFilterContext* sink = assembly.Allocate("buffersink", layout.SinkName);
  // pix_fmts has to be set before the sink is initialised; with null SinkFormats the option is not
  // set at all.
  if (layout.SinkFormats &&
      av_opt_set_int_list(sink, "pix_fmts", layout.SinkFormats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
    throw EVelocastError(layout.Errors.Init);
  assembly.Init(sink, {});
  return sink;
}

// The head filters in list order; returns the new end of the chain.
AVFilterContext* addHead(const TGraphAssembly& assembly, const TFilterGraphLayout& layout, AVFilterContext* last) {
  for (const THeadFilter& head : layout.Head) {
    AVFilterContext* filter = nullptr;
    try {
      filter = assembly.Add(head.Name.c_str(), head.Label.empty() ? head.Name : head.Label, head.Args);
    } catch (const EVelocastError&) {
      // Only allocation and initialisation failures are caught; a failed Link lies outside the try
      // and still fails the graph. A skipped filter leaves last unchanged, so the next filter
      // links to the one before it.
      if (!head.Unavailable) throw;
      head.Unavailable();
      continue;
    }
    last = assembly.Link(last, filter);
  }
  return last;
}

}  // namespace

bool BlankFilterText(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

int LinkFilterText(AVFilterGraph* graph, const std::string& text, AVFilterContext* from, AVFilterContext* to) {
  if (BlankFilterText(text)) return avfilter_link(from, 0, to, 0);
  TFilterInOutPtr outputs(avfilter_inout_alloc());
  TFilterInOutPtr inputs(avfilter_inout_alloc());
  if (!outputs || !inputs) return AVERROR(ENOMEM);
  // "in" names from's output pad and "out" names to's input pad, so a text without labels such as
  // "hflip" is joined as if it read "[in]hflip[out]".
  outputs->name = av_strdup("in");
  outputs->filter_ctx = from;
  outputs->pad_idx = 0;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = to;
  inputs->pad_idx = 0;
  // avfilter_graph_parse_ptr may consume or rewrite both lists, so they leave the smart pointers
  // here, and whatever remains is freed after the call, whether the parse succeeded or failed.
  AVFilterInOut* in = inputs.release();
  AVFilterInOut* out = outputs.release();
  const int rc = avfilter_graph_parse_ptr(graph, text.c_str(), &in, &out, nullptr);
  avfilter_inout_free(&in);
  avfilter_inout_free(&out);
  return rc;
}

TFilterGraph BuildFilterGraph(const TFilterGraphLayout& layout) {
  TFilterGraph built;
  built.Graph.reset(avfilter_graph_alloc());
  if (!built.Graph) throw EVelocastError(layout.Errors.Create);
  AVFilterGraph* graph = built.Graph.get();
  if (layout.Threads > 0) graph->nb_threads = layout.Threads;
  // Set before any filter exists: the parser hands these options to every "scale" of the text,
  // and configuration to every converter it inserts.
  if (layout.ScalerFlags) av_opt_set(graph, "scale_sws_opts", scalerOptions(*layout.ScalerFlags).c_str(), 0);

  const TGraphAssembly assembly(graph, layout.Errors);
  built.Source = addSource(assembly, layout);
  built.Sink = addSink(assembly, layout);
  AVFilterContext* last = addHead(assembly, layout, built.Source);
  // The filter made here does not pass through the parser, so the flags go into its own arguments:
  // 720 by 576 with flags 2 gives "720:576:flags=0x2".
  if (layout.ScaleWidth && layout.ScaleHeight) {
    std::string args = base::Format("%d:%d", *layout.ScaleWidth, *layout.ScaleHeight);
    if (layout.ScalerFlags) args += ":" + scalerOptions(*layout.ScalerFlags);
    if (!layout.ScalerColour.empty()) args += ":" + layout.ScalerColour;
    last = assembly.Link(last, assembly.Add("scale", "scale", args));
  }
  if (layout.PadWidth && layout.PadHeight) {
    // The picture is centred on the frame: a 720x400 picture on 720x576 lands at x 0 and y 88.
    const std::string args = base::Format("width=%d:height=%d:x=(ow-iw)/2:y=(oh-ih)/2:color=black", *layout.PadWidth,
                                          *layout.PadHeight);
    last = assembly.Link(last, assembly.Add("pad", "pad", args));
  }
  // A blank text links through the assembly and fails with the Link text; any negative result from
  // LinkFilterText, including a failed direct link, throws the Parse text.
  if (BlankFilterText(layout.Filters))
    assembly.Link(last, built.Sink);
  else if (LinkFilterText(graph, layout.Filters, last, built.Sink) < 0)
    throw EVelocastError(layout.Errors.Parse);
  // Configuration negotiates formats along every link and may insert converters, which get the
  // scale_sws_opts set above.
  if (avfilter_graph_config(graph, nullptr) < 0) throw EVelocastError(layout.Errors.Config);
  return built;
}

}  // namespace vc::media
