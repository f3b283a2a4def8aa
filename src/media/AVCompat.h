#pragma once
// Frame fields that later FFmpeg versions renamed, read and written under one name, so the code
// builds on FFmpeg 5.1 (libavutil 57) and on 6 and 7 (libavutil 58, 59). Every use of such a field
// goes through here.
#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/version.h>
}

// libavutil 58.2.100 (FFmpeg 6.0) renamed pkt_duration to duration.
#define VC_FRAME_HAS_DURATION (LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 2, 100))
// libavutil 58.7.100 (FFmpeg 6.1) moved interlaced_frame and top_field_first into flags.
#define VC_FRAME_HAS_FIELD_FLAGS (LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 7, 100))

namespace vc::media {

// In the frame's time base.
inline int64_t FrameDuration(const AVFrame& frame) {
#if VC_FRAME_HAS_DURATION
  return frame.duration;
#else
  return frame.pkt_duration;
#endif
}

inline void SetFrameDuration(AVFrame& frame, int64_t duration) {
#if VC_FRAME_HAS_DURATION
  frame.duration = duration;
#else
  frame.pkt_duration = duration;
#endif
}

inline bool FrameInterlaced(const AVFrame& frame) {
#if VC_FRAME_HAS_FIELD_FLAGS
  return frame.flags & AV_FRAME_FLAG_INTERLACED;
#else
  return frame.interlaced_frame;
#endif
}

inline void SetFrameInterlaced(AVFrame& frame, bool interlaced) {
#if VC_FRAME_HAS_FIELD_FLAGS
  frame.flags = interlaced ? frame.flags | AV_FRAME_FLAG_INTERLACED : frame.flags & ~AV_FRAME_FLAG_INTERLACED;
#else
  frame.interlaced_frame = interlaced;
#endif
}

inline bool FrameTopFieldFirst(const AVFrame& frame) {
#if VC_FRAME_HAS_FIELD_FLAGS
  return frame.flags & AV_FRAME_FLAG_TOP_FIELD_FIRST;
#else
  return frame.top_field_first;
#endif
}

inline void SetFrameTopFieldFirst(AVFrame& frame, bool topFirst) {
#if VC_FRAME_HAS_FIELD_FLAGS
  frame.flags = topFirst ? frame.flags | AV_FRAME_FLAG_TOP_FIELD_FIRST : frame.flags & ~AV_FRAME_FLAG_TOP_FIELD_FIRST;
#else
  frame.top_field_first = topFirst;
#endif
}

}  // namespace vc::media
