/*
 * Encoding and writing for one output stream. Encode sends a frame (or nullptr to drain) to the
 * frame encoder and collects every packet it returns. Each packet gets its two-pass statistics
 * logged, is moved from the encoder's time base into the stream's, and goes to Write. Write stamps
 * the stream index and routes the packet through the bitstream filters, or straight to mux, which
 * interleaves it into the file and counts it.
 */
#include "engine/ConversionStreams.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/AudioPath.h"
#include "engine/TwoPassLog.h"
#include "engine/VideoPath.h"

namespace vc::engine {

std::string WriteErrorText(const char* what, const std::string& fileName, int code) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  return base::Format("%s %s: %s", what, fileName.c_str(), reason);
}

TOutputStream::TOutputStream() : Packet(media::MakePacket()) {}
TOutputStream::~TOutputStream() {
  // The statistics buffer belongs to us, not to the encoder.
  if (Encoder) Encoder->stats_in = nullptr;
}

// The re-encoding paths keep their own output clocks; copies and subtitles go by the packets written.
double TOutputStream::OutputTime() const {
  if (StreamCopy || !Encoder) return CopyTime;
  if (Audio) return Audio->OutputTime();
  if (Video) return Video->OutputTime();
  return CopyTime;
}

void TOutputStream::Encode(const AVFrame* frame, const char* failure) {
  AVCodecContext* encoder = Encoder.get();
  int rc = FrameEncoder->SendFrame(frame);
  // An end-of-stream result is let through because the encoder has already been drained, so
  // sending more is harmless.
  if (rc < 0 && rc != AVERROR_EOF) throw base::EVelocastError(failure);
  for (;;) {
    rc = FrameEncoder->ReceivePacket(Packet.get());
    // EAGAIN means the encoder wants more input, and EOF means it is fully drained; either way
    // nothing is left to collect.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
    if (rc < 0) throw base::EVelocastError(failure);
    if (PassLog && encoder->stats_out) PassLog->Append(encoder->stats_out);
    // The one-tick duration is in the encoder's time base and is rescaled with the timestamps on
    // the next line.
    if (Packet->duration == 0 && Type == AVMEDIA_TYPE_VIDEO) Packet->duration = 1;
    av_packet_rescale_ts(Packet.get(), encoder->time_base, Stream->time_base);
    Write(Packet.get());
  }
}

void TOutputStream::Write(AVPacket* packet) {
  packet->stream_index = Stream->index;
  if (Filters.Empty())
    mux(packet);
  else
    Filters.Filter(packet, [this](AVPacket* p) { mux(p); });
}

void TOutputStream::FlushFilters() {
  if (!Filters.Empty()) Filters.Flush([this](AVPacket* p) { mux(p); });
}

void TOutputStream::mux(AVPacket* packet) {
  const int rc = av_interleaved_write_frame(Muxer, packet);
  if (rc < 0) throw base::EVelocastError(WriteErrorText("Could not write", FileName, rc));
  // Counted only after a successful write, so an output whose count stays zero received no packet
  // at all.
  ++PacketsMuxed;
}

}  // namespace vc::engine
