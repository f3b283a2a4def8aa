#include "media/KeyFrameSeek.h"

#include <algorithm>

namespace vc::media {

namespace {

constexpr int64_t kFirstStepBack = 1'000'000;     // µs the seek goes back first when it landed too late
constexpr int64_t kLongestStepBack = 16'000'000;  // µs; further back, a stream without key frames would
                                                  // be decoded from its start for every seek
constexpr int kReadAheadLimit = 1000;             // packets read at most to find the key frame

// The packet starts a picture decoding can begin with. The key flag says so, except for MPEG-1/2
// video, which the demuxers flag on every reference picture: there the picture header tells.
bool startsKeyFrame(const AVPacket& packet, AVCodecID codec) {
  if (codec != AV_CODEC_ID_MPEG1VIDEO && codec != AV_CODEC_ID_MPEG2VIDEO) return packet.flags & AV_PKT_FLAG_KEY;
  for (int i = 0; i + 5 < packet.size; ++i) {
    const uint8_t* p = packet.data + i;
    if (p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0) return ((p[5] >> 3) & 7) == 1;  // picture coding type I
  }
  return false;
}

// Reads packets into input.ReadAhead up to the first key frame of video that carries a time;
// true when it starts at or before timestamp (µs), false when a picture after timestamp comes
// first. Key frames without a time (a program stream stamps only the pictures a packet header
// falls on) leave it open; so do inputs without times.
bool keyFrameBy(TOpenedInput& input, const AVStream& video, int64_t timestamp) {
  bool untimedKey = false;
  for (int n = 0; n < kReadAheadLimit; ++n) {
    TPacketPtr packet = MakePacket();
    const int read = av_read_frame(input.Context.get(), packet.get());
    if (read == AVERROR(EAGAIN)) return true;  // a live input: what comes is what there is
    if (read < 0) return untimedKey;           // ended before a key frame with a time
    const bool ours = packet->stream_index == video.index;
    const bool key = ours && startsKeyFrame(*packet, video.codecpar->codec_id);
    const int64_t pts = packet->pts;
    input.ReadAhead.push_back(std::move(packet));
    if (!ours) continue;
    if (pts == AV_NOPTS_VALUE) {
      untimedKey = untimedKey || key;
      continue;
    }
    if (av_rescale_q(pts, video.time_base, AV_TIME_BASE_Q) > timestamp) return false;
    if (key) return true;
  }
  return true;
}

}  // namespace

int SeekInputToKeyFrame(TOpenedInput& input, const AVStream* video, int64_t timestamp, int64_t earliest) {
  if (input.Own) return AVERROR(ENOSYS);  // a live capture cannot seek
  AVFormatContext* context = input.Context.get();
  for (int64_t back = 0;; back = back == 0 ? kFirstStepBack : 2 * back) {
    const int64_t at = std::max(timestamp - back, earliest);
    input.ReadAhead.clear();
    const int rc = avformat_seek_file(context, -1, INT64_MIN, at, at, 0);
    if (rc < 0) {
      // Going back failed: the start of the input is before every target.
      return back > 0 ? avformat_seek_file(context, -1, INT64_MIN, earliest, earliest, 0) : rc;
    }
    if (!video || at == earliest || back >= kLongestStepBack || keyFrameBy(input, *video, timestamp)) return rc;
  }
}

const AVStream* FirstVideoStream(const AVFormatContext& context) {
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream* stream = context.streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return stream;
  }
  return nullptr;
}

}  // namespace vc::media
