#pragma once
// RAII owners for the media libraries' handles. Every handle the program holds lives in one of
// these; nothing calls the matching free function by hand.
#include <memory>
#include <string>
#include <type_traits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vc::media {

// Frees a handle with the library's own function, which takes the handle (sws_freeContext,
// av_free) or its address (avcodec_free_context, which also clears it).
template <auto Free>
struct TLibraryDeleter {
  template <class T>
  void operator()(T* handle) const {
    if constexpr (std::is_invocable_v<decltype(Free), T*>)
      Free(handle);
    else
      Free(&handle);
  }
};

// An output context also owns its file: the deleter closes the file when the muxer opened one.
struct TOutputFormatDeleter {
  void operator()(AVFormatContext* c) const {
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE) && !(c->flags & AVFMT_FLAG_CUSTOM_IO)) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
// Sample planes made by av_samples_alloc_array_and_samples: the array of plane pointers and the
// one buffer they all point into.
struct TSamplePlanesDeleter {
  void operator()(uint8_t** planes) const {
    av_freep(&planes[0]);
    av_freep(&planes);
  }
};
// A custom I/O context and its buffer (which the library may have replaced since allocation).
struct TIOContextDeleter {
  void operator()(AVIOContext* c) const {
    av_freep(&c->buffer);
    avio_context_free(&c);
  }
};

using TInputFormatPtr = std::unique_ptr<AVFormatContext, TLibraryDeleter<avformat_close_input>>;
using TOutputFormatPtr = std::unique_ptr<AVFormatContext, TOutputFormatDeleter>;
using TCodecContextPtr = std::unique_ptr<AVCodecContext, TLibraryDeleter<avcodec_free_context>>;
using TFramePtr = std::unique_ptr<AVFrame, TLibraryDeleter<av_frame_free>>;
using TPacketPtr = std::unique_ptr<AVPacket, TLibraryDeleter<av_packet_free>>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TLibraryDeleter<avfilter_graph_free>>;
using TFilterInOutPtr = std::unique_ptr<AVFilterInOut, TLibraryDeleter<avfilter_inout_free>>;
using TSwrPtr = std::unique_ptr<SwrContext, TLibraryDeleter<swr_free>>;
using TSwsPtr = std::unique_ptr<SwsContext, TLibraryDeleter<sws_freeContext>>;
using TBsfPtr = std::unique_ptr<AVBSFContext, TLibraryDeleter<av_bsf_free>>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TLibraryDeleter<av_audio_fifo_free>>;
using TIOContextPtr = std::unique_ptr<AVIOContext, TIOContextDeleter>;
using TSamplePlanesPtr = std::unique_ptr<uint8_t*, TSamplePlanesDeleter>;
using TBufferSrcParametersPtr = std::unique_ptr<AVBufferSrcParameters, TLibraryDeleter<av_free>>;

inline TFramePtr MakeFrame() { return TFramePtr(av_frame_alloc()); }
inline TPacketPtr MakePacket() { return TPacketPtr(av_packet_alloc()); }

// An options dictionary that frees itself; Get() hands the library its address.
class TDictionary final {
 public:
  TDictionary() = default;
  ~TDictionary() { av_dict_free(&FDict); }
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;
  TDictionary(TDictionary&& other) noexcept : FDict(other.FDict) { other.FDict = nullptr; }
  TDictionary& operator=(TDictionary&& other) noexcept {
    std::swap(FDict, other.FDict);
    return *this;
  }
  void Set(const char* key, const char* value, int flags = 0) { av_dict_set(&FDict, key, value, flags); }
  const char* Get(const char* key) const {
    const AVDictionaryEntry* e = av_dict_get(FDict, key, nullptr, 0);
    return e ? e->value : nullptr;
  }
  int Count() const { return av_dict_count(FDict); }
  AVDictionary** Address() { return &FDict; }
  AVDictionary* Raw() const { return FDict; }

 private:
  AVDictionary* FDict = nullptr;
};

// The library's error text for a negative return code.
std::string ErrorText(int code);

}  // namespace vc::media
