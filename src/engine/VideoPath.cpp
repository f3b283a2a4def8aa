#include "engine/VideoPath.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/ConversionStreams.h"
#include "media/AVCompat.h"
#include "media/FilterGraphBuilder.h"
#include "media/FilterText.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace vc::engine {

using base::EVelocastError;

int VideoFrameCopies(double syncTime, int64_t& syncOpts, int syncMethod, bool variableRateFormat) {
  if (syncMethod == 0) {
    syncOpts = std::llround(syncTime);
    return 1;
  }
  const double delta = syncTime - static_cast<double>(syncOpts);
  if (delta < -1.1) return 0;
  if (syncMethod == 2 || (syncMethod == -1 && variableRateFormat)) {
    if (delta <= -0.6) return 0;
    if (delta > 0.6) syncOpts = std::llround(syncTime);
    return 1;
  }
  // The first picture goes to the tick nearest its time, as the sound does: one that starts
  // after the sound (a broadcast's video behind its sound) fills the gap from the output's start
  // and still takes its own tick, and one from before the start (decoded from the key frame a
  // seek landed on) is dropped. Taking it at tick 0 would put it, and every picture after it,
  // one tick early or late. One exactly half a tick away stays at tick 0, so that a start
  // between two pictures neither doubles nor loses one.
  if (syncOpts == 0 && std::fabs(delta) > 0.5) return delta < 0 ? 0 : static_cast<int>(std::llround(delta)) + 1;
  if (delta > 1.1) return static_cast<int>(std::llround(delta));
  return 1;
}

bool VideoFillsGaps(int syncMethod, bool variableRateFormat) {
  return !(syncMethod == 0 || syncMethod == 2 || (syncMethod == -1 && variableRateFormat));
}

int64_t VideoGapTicks(double syncTime, int64_t syncOpts, int syncMethod, bool variableRateFormat) {
  if (!VideoFillsGaps(syncMethod, variableRateFormat)) return 0;
  const double delta = syncTime - static_cast<double>(syncOpts);
  return delta > 0.5 ? std::llround(delta) : 0;
}

// The stored filter texts were written for an older filter library; the translation to today's
// syntax happens here, at the one place where the text becomes a graph.
std::string FilterGraphText(const std::string& stored, const std::function<void(const std::string&)>& log) {
  return media::TranslateFilterText(stored, log);
}

namespace {
const AVRational microseconds{1, AV_TIME_BASE};
constexpr const char* kFilterFailure = "Error opening filters!";
}  // namespace

TVideoPath::TVideoPath(TOutputStream& output, const TVideoRateSettings& rate)
    : FOutput(output), FEncoder(output.Encoder.get()), FRate(rate) {}

// With "synth" items in the filter text, the graph built here ends before the first of them, in
// planar 4:2:0; the script stages and the sub-graphs after them run behind it (SynthChain.h).
void TVideoPath::Build(const TVideoInput& input, const TVideoGraphSettings& settings,
                       const std::function<void()>& deinterlaceFailed) {
  FInput = input;
  FSettings = settings;
  const bool quarterTurn = settings.Orientation.QuarterTurn();
  const int uprightWidth = quarterTurn ? input.Height : input.Width;  // pixels, after the head filters
  const int uprightHeight = quarterTurn ? input.Width : input.Height;
  const bool padded = settings.PictureWidth > 0 && settings.PictureHeight > 0 &&
                      (settings.PictureWidth != settings.Width || settings.PictureHeight != settings.Height);
  const int pictureWidth = padded ? settings.PictureWidth : settings.Width;
  const int pictureHeight = padded ? settings.PictureHeight : settings.Height;
  FResample = uprightWidth != settings.Width || uprightHeight != settings.Height || input.Format != settings.Format;
  FSynth.Reset();
  FGraph.reset();
  FSource = nullptr;
  FSink = nullptr;
  const media::TFilterPlan plan = media::CutSynthStages(settings.Filters);
  const AVPixelFormat formats[] = {settings.Format, AV_PIX_FMT_NONE};

  media::TFilterGraphLayout layout;
  layout.Source = {input.Width, input.Height, input.Format, microseconds,
                 input.SampleAspect.num ? input.SampleAspect : AVRational{0, 1}, AVRational{0, 1}};
  const auto interlace = InterlaceHeadFilters(settings.Fields, settings.Deinterlace, deinterlaceFailed);
  layout.Head.insert(layout.Head.end(), interlace.begin(), interlace.end());
  // After the deinterlacer: it needs the fields as they were recorded.
  for (auto& filter : media::OrientationFilters(settings.Orientation)) layout.Head.push_back(std::move(filter));
  if (uprightWidth != pictureWidth || uprightHeight != pictureHeight) {
    layout.ScaleWidth = pictureWidth;
    layout.ScaleHeight = pictureHeight;
  }
  if (padded) {
    layout.PadWidth = settings.Width;
    layout.PadHeight = settings.Height;
  }
  media::AddColourFilters(layout, settings.Colour);
  layout.ScalerFlags = settings.ScalerFlags;
  layout.Filters = plan.Graphs.front();
  layout.SinkFormats = plan.Scripts.empty() ? formats : media::kStageFormats;
  layout.Threads = settings.Threads;
  media::TFilterGraph built = media::BuildFilterGraph(layout);
  FGraph = std::move(built.Graph);
  FSource = built.Source;
  FSink = built.Sink;
  if (!plan.Scripts.empty()) {
    if (FSynth.Build(plan, FSink, formats, {settings.ScalerFlags, settings.Threads, kFilterFailure}) < 0)
      throw EVelocastError(kFilterFailure);
    FSink = FSynth.Sink();
  }
  // A frame rate the filters cannot keep (fps with a negative rate) leaves a clock the
  // pictures' times cannot be put on: they would reach the encoder as garbage.
  const AVRational timeBase = av_buffersink_get_time_base(FSink);
  if (timeBase.num <= 0 || timeBase.den <= 0)
    throw EVelocastError(base::Format("The video filters give an invalid time base (%d/%d)", timeBase.num, timeBase.den));
}

int TVideoPath::OutputWidth() const { return av_buffersink_get_w(FSink); }
int TVideoPath::OutputHeight() const { return av_buffersink_get_h(FSink); }
AVRational TVideoPath::OutputSampleAspect() const { return av_buffersink_get_sample_aspect_ratio(FSink); }

double TVideoPath::OutputTime() const { return static_cast<double>(FSyncOpts) * av_q2d(FEncoder->time_base); }

int TVideoPath::push(AVFrame* frame) {
  if (!FSource) return AVERROR(EINVAL);  // a rebuild failed; the run is ending
  return av_buffersrc_add_frame_flags(FSource, frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0);
}

// The next filtered picture with its pts in µs: 0, AVERROR(EAGAIN) or AVERROR_EOF.
int TVideoPath::pull(AVFrame* frame) {
  if (!FSink) return AVERROR_EOF;
  if (!FSynth.Empty()) {
    const int pumped = FSynth.Pump();
    if (pumped < 0) return pumped;
  }
  const int rc = av_buffersink_get_frame(FSink, frame);
  if (rc < 0) return rc;
  if (frame->pts != AV_NOPTS_VALUE) frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(FSink), microseconds);
  return 0;
}

// Without a scaler the encoder cannot take pictures of another size.
void TVideoPath::refuseSizeChange(const AVFrame* frame) const {
  if (FResample || (frame->width == FInput.Width && frame->height == FInput.Height)) return;
  const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
  throw EVelocastError(base::Format("Input Stream #%d.%d frame size changed to %dx%d, %s", FRate.SourceFile,
                                    FRate.SourceStream, frame->width, frame->height, format ? format : "none"));
}

void TVideoPath::rebuildFor(const AVFrame* frame) {
  TVideoInput changed = FInput;
  changed.Width = frame->width;
  changed.Height = frame->height;
  changed.Format = static_cast<AVPixelFormat>(frame->format);
  if (frame->sample_aspect_ratio.num) changed.SampleAspect = frame->sample_aspect_ratio;
  TVideoGraphSettings settings = FSettings;
  settings.Width = FEncoder->width;
  settings.Height = FEncoder->height;
  Build(changed, settings, [] {});
}

int64_t TVideoPath::Out(AVFrame* frame, const TVideoStep& step) {
  int64_t drained = 0;  // frames the old graph gave out before a rebuild
  const bool otherPictures =
      frame->width != FInput.Width || frame->height != FInput.Height || frame->format != FInput.Format;
  // A stream whose header did not say it is interlaced: its first interlaced picture adds the
  // deinterlacer, as the output is already tagged progressive.
  const bool turnedInterlaced = FSettings.Fields == TFieldHandling::None && media::FrameInterlaced(*frame);
  if (otherPictures || turnedInterlaced) {
    if (otherPictures) refuseSizeChange(frame);
    // The graph was built for other pictures: it gives out what it holds, and is built anew.
    if (push(nullptr) >= 0) drained = pullAndEncode(step);
    if (turnedInterlaced) FSettings.Fields = TFieldHandling::Deinterlace;
    rebuildFor(frame);
  }
  if (push(frame) < 0) throw EVelocastError("Error while filtering video");
  TVideoStep rest = step;
  rest.FramesLeft -= drained;
  return drained + pullAndEncode(rest);
}

int64_t TVideoPath::Flush(const TVideoStep& step) {
  int64_t encoded = 0;
  if (push(nullptr) >= 0) encoded = pullAndEncode(step);
  FOutput.Encode(nullptr, "Video encoding failed");
  return encoded;
}

int64_t TVideoPath::pullAndEncode(const TVideoStep& step) {
  int64_t encoded = 0;
  AVFrame* filtered = FFiltered.get();
  while (pull(filtered) == 0) {
    encoded += encodeCopies(filtered, step, step.FramesLeft - encoded);
    av_frame_unref(filtered);
  }
  return encoded;
}

// The frame-rate rule: the picture is encoded as often as the output clock needs to keep up
// with the sync clock, within the frame and recording limits. A gap before it (a picture the
// source left out) is filled with the picture before it first, so that it comes at its own tick
// and not one early.
int64_t TVideoPath::encodeCopies(AVFrame* frame, const TVideoStep& step, int64_t framesLeft) {
  const AVRational timeBase = FEncoder->time_base;
  int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : step.InputPts;  // µs
  if (step.SyncPts) pts = *step.SyncPts;
  const double syncTime = static_cast<double>(pts) / AV_TIME_BASE / av_q2d(timeBase);  // encoder ticks
  int64_t encoded = 0;
  if (FPrevious->buf[0]) {
    const int64_t gap = VideoGapTicks(syncTime, FSyncOpts, FRate.SyncMethod, FRate.VariableRateFormat);
    encoded = encodeAt(FPrevious.get(), std::min(gap, framesLeft), step);
  }
  const int64_t copies = VideoFrameCopies(syncTime, FSyncOpts, FRate.SyncMethod, FRate.VariableRateFormat);
  const int64_t own = encodeAt(frame, std::min(copies, framesLeft - encoded), step);
  // The picture is kept only where a later gap can be filled with it.
  if (own > 0 && VideoFillsGaps(FRate.SyncMethod, FRate.VariableRateFormat)) {
    av_frame_unref(FPrevious.get());
    if (av_frame_ref(FPrevious.get(), frame) < 0) throw EVelocastError("no memory");
  }
  return encoded + own;
}

int64_t TVideoPath::encodeAt(AVFrame* frame, int64_t count, const TVideoStep& step) {
  const AVRational timeBase = FEncoder->time_base;
  if (FRate.RecordingTime != INT64_MAX) {
    const int64_t limit =
        av_rescale_q_rnd(FRate.RecordingTime, microseconds, timeBase, static_cast<AVRounding>(AV_ROUND_UP));
    count = std::min<int64_t>(count, limit - FSyncOpts);
  }
  if (count <= 0) return 0;
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  frame->quality = FRate.SameQuality ? step.Quality : FEncoder->global_quality;
  if (FEncoder->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) {
    if (FRate.TopFieldFirst != -1) media::SetFrameTopFieldFirst(*frame, FRate.TopFieldFirst != 0);
  }
  media::SetFrameDuration(*frame, 1);  // encoder ticks
  for (int64_t i = 0; i < count; ++i) {
    frame->pts = FSyncOpts;
    FOutput.Encode(frame, "Video encoding failed");
    ++FSyncOpts;
  }
  return count;
}

}  // namespace vc::engine
