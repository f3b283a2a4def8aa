#pragma once
// The video path of one re-encoded output stream: takes decoded pictures and gives encoded
// packets. A filter graph brings the pictures to the encoder's pixel format and size (buffer
// source with a microsecond clock, deinterlacer, turn upright, scaler and pad, the user's filter chain, a sink
// restricted to the encoder's pixel format); the frame-rate rule then decides how often each
// filtered picture is encoded, on the output clock the path owns.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/InterlaceFilters.h"
#include "media/AVHandles.h"
#include "media/ColourFilters.h"
#include "media/PictureOrientation.h"
#include "media/SynthChain.h"

namespace vc::engine {

struct TOutputStream;

// How many times a picture at syncTime (in encoder ticks) is encoded, given the output clock
// syncOpts (encoder ticks), which the rule may move; syncOpts 0 means no picture was encoded yet.
// Methods: -1 automatic, 0 pass through, 1 duplicate and drop to a constant rate, 2 drop only
// (variable rate).
int VideoFrameCopies(double syncTime, int64_t& syncOpts, int syncMethod, bool variableRateFormat);

// Whether the frame-rate method fills the gaps a source leaves: not for the variable-rate ones.
bool VideoFillsGaps(int syncMethod, bool variableRateFormat);
// Ticks before a picture at syncTime (encoder ticks) that the picture before it fills at a
// constant rate, so that the picture itself lands on the tick nearest its time (a source of
// variable rate leaves gaps). 0 for the variable-rate methods; same methods as VideoFrameCopies.
int64_t VideoGapTicks(double syncTime, int64_t syncOpts, int syncMethod, bool variableRateFormat);

// The libavfilter text for the stored VideoFilters text; a text that cannot be read throws
// "Error opening filters!" after one line to log saying why.
std::string FilterGraphText(const std::string& stored, const std::function<void(const std::string&)>& log);

struct TVideoInput {
  int Width = 0;   // pixels
  int Height = 0;  // pixels
  AVPixelFormat Format = AV_PIX_FMT_NONE;
  AVRational SampleAspect{0, 1};
};

struct TVideoGraphSettings {
  int Width = 0;   // the encoder's size, pixels
  int Height = 0;
  int PictureWidth = 0;   // pixels: the scaled picture, centred on black in the encoder's size when
  int PictureHeight = 0;  // smaller; 0 x 0 fills it
  media::TOrientation Orientation;  // of the decoded pictures; they are turned upright first
  AVPixelFormat Format = AV_PIX_FMT_NONE;  // the encoder's pixel format
  int ScalerFlags = 0;
  std::string Filters;  // user's filter chain, libavfilter text
  bool Deinterlace = false;  // the option: every picture is deinterlaced
  // Whether fields are kept or woven; None becomes Deinterlace at the first picture flagged interlaced.
  TFieldHandling Fields = TFieldHandling::None;
  media::TColourPlan Colour;  // tone-mapping or a matrix conversion
  int Threads = 1;
};

// What the frame-rate rule and the encoder's picture fields follow, fixed for a run.
struct TVideoRateSettings {
  int SyncMethod = -1;                // VideoFrameCopies' methods
  bool VariableRateFormat = false;    // the muxer takes variable frame rates
  int64_t RecordingTime = INT64_MAX;  // µs; the maximum means no limit
  bool SameQuality = false;           // encode at the decoded picture's quality
  int TopFieldFirst = -1;             // -1: as the picture says
  int SourceFile = 0;                 // the input stream, for messages
  int SourceStream = 0;
};

// The clocks and limits one step reads, as the packet stage knows them at that moment.
struct TVideoStep {
  int64_t InputPts = 0;              // µs: the source input's time, for pictures without a pts
  std::optional<int64_t> SyncPts;    // µs: the clock of another input that drives the rate
  int Quality = 0;                   // of the last decoded picture
  int64_t FramesLeft = INT64_MAX;    // frames the output may still take
};

class TVideoPath final {
 public:
  // output receives the encoded packets (its Encode); the path writes nothing else into it.
  TVideoPath(TOutputStream& output, const TVideoRateSettings& rate);
  TVideoPath(const TVideoPath&) = delete;
  TVideoPath& operator=(const TVideoPath&) = delete;

  // Builds the graph; throws "Error opening filters!". A deinterlacer that cannot be made calls
  // deinterlaceFailed and the graph goes on without it.
  void Build(const TVideoInput& input, const TVideoGraphSettings& settings, const std::function<void()>& deinterlaceFailed);
  // True when the scaler fits whatever size comes in (sizes or formats differ from the encoder's).
  bool Resample() const { return FResample; }
  int OutputWidth() const;
  int OutputHeight() const;
  AVRational OutputSampleAspect() const;

  // One decoded picture (pts in µs): filtered, counted out by the frame-rate rule and encoded.
  // A picture of another size or format builds the graph anew first. Returns the frames handed
  // to the encoder.
  int64_t Out(AVFrame* frame, const TVideoStep& step);
  // At the end: what the graph holds, then the encoder's delay. Returns the frames encoded.
  int64_t Flush(const TVideoStep& step);
  // s: what has been handed to the encoder so far.
  double OutputTime() const;

 private:
  void refuseSizeChange(const AVFrame* frame) const;
  void rebuildFor(const AVFrame* frame);
  int64_t pullAndEncode(const TVideoStep& step);
  int64_t encodeCopies(AVFrame* frame, const TVideoStep& step, int64_t framesLeft);
  // Encodes frame count times from the output clock on, within the recording limit; returns how many.
  int64_t encodeAt(AVFrame* frame, int64_t count, const TVideoStep& step);
  int push(AVFrame* frame);
  int pull(AVFrame* frame);

  TOutputStream& FOutput;
  AVCodecContext* FEncoder;
  TVideoRateSettings FRate;
  int64_t FSyncOpts = 0;  // encoder ticks: frames handed to the encoder
  TVideoInput FInput;
  TVideoGraphSettings FSettings;
  bool FResample = false;
  media::TFilterGraphPtr FGraph;
  AVFilterContext* FSource = nullptr;  // owned by FGraph
  AVFilterContext* FSink = nullptr;    // where the filtered pictures come from (the last sub-graph's sink)
  media::TSynthChain FSynth;           // the "synth" stages and the sub-graphs behind them
  media::TFramePtr FFiltered = media::MakeFrame();  // a picture leaving the graph
  media::TFramePtr FPrevious = media::MakeFrame();  // the last picture encoded: it fills gaps
};

}  // namespace vc::engine
