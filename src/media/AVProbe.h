#pragma once
// TAVProbe: opens a media file, finds its first video and first audio stream, opens a decoder for
// each and records their main facts. The wizard asks it whether a chosen file can be converted at
// all before taking it as a source.
#include <cstdint>
#include <memory>
#include <string>

#include "media/AVHandles.h"
#include "media/MediaLibrary.h"

namespace vc::media {

class TAVProbe final {
 public:
  TAVProbe() = default;
  ~TAVProbe();  // deactivates
  TAVProbe(const TAVProbe&) = delete;
  TAVProbe& operator=(const TAVProbe&) = delete;

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& value) { FFileName = value; }

  bool Active() const { return FContext != nullptr; }
  // True opens and probes, false closes; the value it already has does nothing. A file that does
  // not exist is not opened and raises nothing. Throws EVelocastError when the file cannot be
  // opened or probed ("Error Opening File!", "Can not find stream information", "Unsupported
  // codec(id=%d) for input stream %d", "Error while opening codec for input stream %d"); the probe
  // then stays inactive.
  void SetActive(bool value);

  bool HasVideo() const { return FHasVideo; }  // a video stream was found and its decoder opened
  bool HasAudio() const { return FHasAudio; }  // likewise an audio stream
  const std::string& VideoCodec() const { return FVideoCodec; }  // decoder short name
  const std::string& AudioCodec() const { return FAudioCodec; }
  int32_t Width() const { return FWidth; }    // pixels
  int32_t Height() const { return FHeight; }  // pixels
  int32_t SampleRate() const { return FSampleRate; }  // Hz
  int32_t Channels() const { return FChannels; }
  // bit/s: rate x channels x bits for codecs of a fixed sample size (PCM), otherwise what the
  // stream reports.
  int32_t AudioBitrate() const { return FAudioBitrate; }
  int32_t VideoBitrate() const { return FVideoBitrate; }  // bit/s as the stream reports it
  double FrameRate() const { return FFrameRate; }         // the stream's real frame rate, frames/s
  double Duration() const { return FDuration; }           // s, the file's length as its container says; 0 unknown

 private:
  void open();
  void close();
  void clearFacts();
  // An opened decoder for the stream; throws when there is none or it cannot be opened.
  TCodecContextPtr openDecoder(const AVStream& stream) const;
  void probeVideo(const AVStream& stream);
  void probeAudio(const AVStream& stream);

  std::string FFileName;
  std::unique_ptr<TMediaLibraryUse> FLibrary;  // held while active
  TInputFormatPtr FContext;                    // the open input; null when inactive
  bool FHasVideo = false;
  bool FHasAudio = false;
  std::string FVideoCodec;
  std::string FAudioCodec;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FSampleRate = 0;
  int32_t FChannels = 0;
  int32_t FAudioBitrate = 0;
  int32_t FVideoBitrate = 0;
  double FFrameRate = 0;
  double FDuration = 0;  // s
};

// A file as a conversion's source: why it cannot be one (empty when it can: it opens and has a
// video or an audio stream whose decoder opens) and its length.
struct TSourceVerdict {
  std::string Reason;
  double Seconds = 0;  // 0 unknown
};
TSourceVerdict ProbeSourceFile(const std::string& file);

}  // namespace vc::media
