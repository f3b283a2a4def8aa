#pragma once
// Options set by name, before anything is opened, and applied later to the contexts they belong
// to. A name is looked for where today's library keeps it: the generic codec options (per media
// type), the generic format options, the scaler options, and the private options of the encoders
// and the muxer the conversion will use. Values are checked when they are set, on option
// contexts of the right class, so a bad value is reported before the conversion starts.
// A name may end in ":v", ":a" or ":s", as on ffmpeg's command line ("b:v=0"): the option then
// reaches only the streams of that media type. "tag" sets the four-character code the encoder's
// stream is written with ("tag:v=hvc1").
#include <string>
#include <vector>

#include "media/AVHandles.h"
#include "media/LegacyOptions.h"

namespace vc::media {

// Dropped: an old name with no equivalent today; its log line has been written.
enum class TSetOptionResult { Set, Unknown, InvalidValue, Dropped };

class TMediaOptions final {
 public:
  TMediaOptions();
  TMediaOptions(const TMediaOptions&) = delete;
  TMediaOptions& operator=(const TMediaOptions&) = delete;

  // The encoders and muxer whose private options SetOption may set; any may be nullptr.
  void SetPrivateTargets(const AVCodec* video, const AVCodec* audio, const AVCodec* subtitle,
                         const AVOutputFormat* muxer);

  TSetOptionResult SetOption(const std::string& name, const std::string& value);

  // Generic codec options set for type whose flags hold every bit of mask (AV_OPT_FLAG_*), in the
  // order they were set, onto target; with AV_OPT_FLAG_ENCODING_PARAM in mask also the stream tag.
  void ApplyCodecOptions(AVCodecContext* target, AVMediaType type, int mask) const;
  // Generic format options whose flags hold every bit of mask, as a dictionary for the opener.
  void FillFormatOptions(TDictionary& dict, int mask) const;
  // Private options of the encoder of type and of the muxer, as dictionaries for opening them.
  void FillEncoderPrivateOptions(AVMediaType type, TDictionary& dict) const;
  void FillMuxerPrivateOptions(TDictionary& dict) const;
  // The scaler flags ("sws_flags"; bicubic unless set).
  int ScalerFlags() const;
  // Names of every option set successfully, in order, duplicates kept.
  const std::vector<std::string>& OptionNames() const { return FNames; }

 private:
  enum class TTarget { Codec, Format, Scaler, EncoderPrivate, MuxerPrivate, CodecTag };
  struct TEntry {
    TTarget Target;
    int Type;  // AVMediaType for Codec, EncoderPrivate and CodecTag
    std::string Name;
    std::string Value;
  };
  TSetOptionResult setUntyped(const std::string& name, const std::string& value);
  TSetOptionResult setOne(const std::string& name, const std::string& value);
  TSetOptionResult setTag(const std::string& value);
  // Whether an option may go to the streams of type: any type unless the name carried one.
  bool reaches(int type) const { return FOnlyType < 0 || FOnlyType == type; }
  // 1 set, 0 not found, -1 found but the value was refused.
  int setGeneric(const std::string& name, const std::string& value);
  // Private options of the chosen encoders and/or the muxer.
  int setPrivate(const std::string& name, const std::string& value, bool encoders, bool muxer);
  int setGenericCodec(const std::string& name, const std::string& value);
  TSetOptionResult setTranslated(TLegacyTarget target, const std::string& name, const std::string& value);
  void record(TTarget target, int type, const std::string& name, const std::string& value);

  TCodecContextPtr FCodec[AVMEDIA_TYPE_NB];         // generic options, one context per media type
  TOutputFormatPtr FFormat;                         // generic format options (no file is opened)
  TSwsPtr FScaler;
  TCodecContextPtr FPrivateCodec[AVMEDIA_TYPE_NB];  // the chosen encoders' private options
  TOutputFormatPtr FPrivateMuxer;                   // the chosen muxer's private options
  std::vector<TEntry> FEntries;
  std::vector<std::string> FNames;
  int FOnlyType = -1;  // AVMediaType the option being set is meant for; -1 for every type
};

}  // namespace vc::media
