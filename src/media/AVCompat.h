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

#if VC_FRAME_HAS_DURATION
inline int64_t FrameDuration(const AVFrame& frame) { return frame.duration; }  // the frame's time base
inline void SetFrameDuration(AVFrame& frame, int64_t duration) { frame.duration = duration; }
#else
inline int64_t FrameDuration(const AVFrame& frame) { return frame.pkt_duration; }  // the frame's time base
inline void SetFrameDuration(AVFrame& frame, int64_t duration) { frame.pkt_duration = duration; }
#endif

#if VC_FRAME_HAS_FIELD_FLAGS
inline void setFrameFlag(AVFrame& frame, int flag, bool on) { frame.flags = on ? frame.flags | flag : frame.flags & ~flag; }
inline bool FrameInterlaced(const AVFrame& frame) { return frame.flags & AV_FRAME_FLAG_INTERLACED; }
inline bool FrameTopFieldFirst(const AVFrame& frame) { return frame.flags & AV_FRAME_FLAG_TOP_FIELD_FIRST; }
inline void SetFrameInterlaced(AVFrame& frame, bool on) { setFrameFlag(frame, AV_FRAME_FLAG_INTERLACED, on); }
inline void SetFrameTopFieldFirst(AVFrame& frame, bool on) { setFrameFlag(frame, AV_FRAME_FLAG_TOP_FIELD_FIRST, on); }
#else
inline bool FrameInterlaced(const AVFrame& frame) { return frame.interlaced_frame; }
inline bool FrameTopFieldFirst(const AVFrame& frame) { return frame.top_field_first; }
inline void SetFrameInterlaced(AVFrame& frame, bool on) { frame.interlaced_frame = on; }
inline void SetFrameTopFieldFirst(AVFrame& frame, bool on) { frame.top_field_first = on; }
#endif

}  // namespace vc::media
