/*
 * Each output stream holds a list of bitstream filters. SetNames looks up the names, and Open
 * builds a context per filter, chaining each filter's output parameters and time base into the
 * next. Filter pushes a packet through by recursion: every packet a filter yields goes on to the
 * following filters and then to the sink. A filter that cannot start or fails on a packet is
 * bypassed, and its packet is forwarded unchanged. Flush sends end-of-stream to each filter in
 * order.
 */
#include "engine/BitstreamChain.h"

#include "base/Errors.h"
#include "base/Format.h"

namespace vc::engine {

void TBitstreamChain::SetNames(const base::TStrings& names, const TErrorBox& showError) {
  FFilters.clear();
  for (const auto& name : names.Lines()) {
    const AVBitStreamFilter* definition = av_bsf_get_by_name(name.c_str());
    if (!definition) {
      showError("Invalid BitstreamFilter " + name);
      continue;
    }
    TFilter filter;
    filter.Definition = definition;
    FFilters.push_back(std::move(filter));
  }
}

void TBitstreamChain::Open(AVStream* stream, const TLogLine& log) {
  FLog = log;
  const AVCodecParameters* parameters = stream->codecpar;
  AVRational timeBase = stream->time_base;
  for (auto& filter : FFilters) {
    AVBSFContext* context = nullptr;
    if (av_bsf_alloc(filter.Definition, &context) < 0) throw base::EVelocastError("no memory");
    filter.Context.reset(context);
    // Each filter gets the output parameters of the last filter that started, or the stream's own
    // parameters for the first one.
    avcodec_parameters_copy(context->par_in, parameters);
    context->time_base_in = timeBase;
    filter.Out = media::MakePacket();
    filter.Kept = media::MakePacket();
    if (const int rc = av_bsf_init(context); rc < 0) {
      // A filter for another codec: the stream goes on as if it were not listed.
      report(filter, rc);
      filter.Context.reset();
      continue;
    }
    parameters = context->par_out;
    timeBase = context->time_base_out;
  }
  // The stream's parameters are rewritten only when at least one filter started.
  if (parameters != stream->codecpar) avcodec_parameters_copy(stream->codecpar, parameters);
}

void TBitstreamChain::report(TFilter& filter, int code) {
  // Each filter logs its first error only.
  if (filter.Reported) return;
  filter.Reported = true;
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  if (FLog)
    FLog(base::Format("Bitstream filter %s failed (%s); its packets pass unchanged", filter.Definition->name, reason));
}

void TBitstreamChain::Filter(AVPacket* packet, const TPacketSink& sink) { runFrom(0, packet, sink); }

void TBitstreamChain::runFrom(size_t index, AVPacket* packet, const TPacketSink& sink) {
  if (index == FFilters.size()) {
    sink(packet);
    return;
  }
  TFilter& filter = FFilters[index];
  if (!filter.Context) {
    runFrom(index + 1, packet, sink);
    return;
  }
  // A reference is kept before sending because av_bsf_send_packet takes the packet's data on
  // success, leaving nothing to forward if the filter then fails.
  av_packet_unref(filter.Kept.get());
  if (av_packet_ref(filter.Kept.get(), packet) < 0) throw base::EVelocastError("no memory");
  if (const int rc = av_bsf_send_packet(filter.Context.get(), packet); rc < 0) {
    report(filter, rc);
    av_packet_unref(filter.Kept.get());
    runFrom(index + 1, packet, sink);
    return;
  }
  bool delivered = false;
  int rc = 0;
  while ((rc = av_bsf_receive_packet(filter.Context.get(), filter.Out.get())) >= 0) {
    delivered = true;
    runFrom(index + 1, filter.Out.get(), sink);
  }
  // EAGAIN, meaning more input is needed, and EOF are normal ends of the receive loop; any other
  // code is a failure.
  if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
    report(filter, rc);
    // The filter took the packet and gave nothing back: it goes on as it came.
    if (!delivered) runFrom(index + 1, filter.Kept.get(), sink);
  }
  av_packet_unref(filter.Kept.get());
  av_packet_unref(packet);
}

void TBitstreamChain::Flush(const TPacketSink& sink) {
  for (size_t index = 0; index < FFilters.size(); ++index) {
    TFilter& filter = FFilters[index];
    // Filters are flushed in list order, so what an earlier filter drains still passes through the
    // later ones before they are flushed themselves.
    if (!filter.Context || av_bsf_send_packet(filter.Context.get(), nullptr) < 0) continue;
    while (av_bsf_receive_packet(filter.Context.get(), filter.Out.get()) >= 0) runFrom(index + 1, filter.Out.get(), sink);
  }
}

}  // namespace vc::engine
