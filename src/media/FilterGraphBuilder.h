#pragma once
// The one place a libavfilter video graph is built: a buffer source, the head filters the
// input's facts call for, an optional scaler and pad, the user's filter text, and a buffer sink limited
// to the pixel formats the consumer takes. The engine's video path, the preview and the
// sub-graphs behind "synth" stages differ only in the values of TFilterGraphLayout.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/AVHandles.h"

namespace vc::media {

// What the pictures entering the graph are.
struct TPictureSource {
  int Width = 0;   // pixels
  int Height = 0;  // pixels
  AVPixelFormat Format = AV_PIX_FMT_NONE;
  AVRational TimeBase{1, AV_TIME_BASE};  // of the pictures' pts
  AVRational SampleAspect{0, 1};         // 0/1 when unknown
  AVRational FrameRate{0, 1};            // 0/1 when unknown
};

// A filter put between the source and the scaler, in list order (deinterlacing, turning the
// picture upright; tone-mapping and colour belong here too).
struct THeadFilter {
  std::string Name;  // libavfilter's filter name, e.g. "yadif"
  std::string Args;  // its options in libavfilter's syntax; empty for the defaults
  std::string Label; // the instance's name in the graph (what it does, e.g. "deinterlace")
  // Set: a filter that cannot be made is reported here and the graph goes on without it.
  // Empty: such a failure fails the graph.
  std::function<void()> Unavailable;
};

// The text each kind of failure throws; each caller keeps the texts its users know.
struct TFilterGraphErrors {
  std::string Create;  // the graph or a filter cannot be allocated
  std::string Init;    // a filter refuses its options
  std::string Link;    // two filters cannot be linked
  std::string Parse;   // the user's filter text cannot be read
  std::string Config;  // the graph cannot be configured

  // Every failure says the same.
  static TFilterGraphErrors All(const std::string& text) { return {text, text, text, text, text}; }
};

struct TFilterGraphLayout {
  TPictureSource Source;
  std::vector<THeadFilter> Head;
  std::optional<int> ScaleWidth;     // set with ScaleHeight: a scaler to this size (pixels) follows the head
  std::optional<int> ScaleHeight;
  std::optional<int> ScalerFlags;    // libswscale flags for every scaler of the graph (scale_sws_opts)
  std::optional<int> PadWidth;       // set with PadHeight: the scaled picture is centred on a black frame
  std::optional<int> PadHeight;      // of this size (pixels)
  std::string ScalerColour;          // the scaler's colour options (in_color_matrix=…); empty for its guesses
  std::string Filters;               // the user's text, libavfilter syntax; blank links straight through
  const AVPixelFormat* SinkFormats = nullptr;  // AV_PIX_FMT_NONE-terminated; null takes any
  int Threads = 0;                   // 0 for the library's choice
  std::string SourceName = "src";
  std::string SinkName = "out";
  TFilterGraphErrors Errors = TFilterGraphErrors::All("Error opening filters!");
};

// A configured graph; Source and Sink are owned by Graph.
struct TFilterGraph {
  TFilterGraphPtr Graph;
  AVFilterContext* Source = nullptr;
  AVFilterContext* Sink = nullptr;
};

// Builds and configures the graph. Throws base::EVelocastError with the layout's texts.
TFilterGraph BuildFilterGraph(const TFilterGraphLayout& layout);

// Whether a filter text holds nothing but white space: such a text adds no filter.
bool BlankFilterText(const std::string& text);

// Links text between from (output pad 0) and to (input pad 0) in graph: "in" names from, "out"
// names to; a blank text links them directly. Returns 0 or a negative library error.
int LinkFilterText(AVFilterGraph* graph, const std::string& text, AVFilterContext* from, AVFilterContext* to);

}  // namespace vc::media
