/*
 * Implements the published property tables and the same-class copies of the conversion option
 * objects. Each Properties builds its table once, as a function-local static that every instance
 * of the class shares. Values with rules (Pass, the quantisation matrices, the audio sample
 * format) go through setters both in the table and in Assign, so loaded and copied settings pass
 * the same checks as direct calls. TAVConvertOptions::Assign hands each owned sub-object to that
 * sub-object's own Assign. SetCodecOption edits the name=value lines that CodecOptions keeps.
 */
#include "engine/AVConvertOptions.h"

#include "base/Format.h"
#include "base/Prompts.h"

namespace vc::engine {

using base::TPropKind;
using base::TPropTableBuilder;

// ---- TRational -------------------------------------------------------------------------------

const TPropTable& TRational::Properties() const {
  // The third Field argument repeats the member's initial value (num 25, den 1); the table, once
  // built, serves every TRational.
  static const TPropTable table =
      TPropTableBuilder<TRational>().Field("num", &TRational::num, 25).Field("den", &TRational::den, 1).Build();
  return table;
}

// Assign accepts only another TRational; any other source class goes to AssignError before the
// fields are read.
void TRational::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TRational*>(&source);
  if (!s) AssignError(source);
  num = s->num;
  den = s->den;
}

// ---- TAudioOptions ---------------------------------------------------------------------------

void TAudioOptions::SetAudioSampleFmt(TAVAudioSampleFormat value) {
  // Because sfAuto is dropped here, no call through this setter can return the format to sfAuto
  // once a concrete one is set.
  if (value != TAVAudioSampleFormat::sfAuto) FAudioSampleFmt = value;
}

const TPropTable& TAudioOptions::Properties() const {
  using C = TAudioOptions;
  // The Names list is indexed by enumerator order (sfAuto 0 through sfDBL 5), so a new sample
  // format needs a new name in the same position as in the enum.
  static const TPropTable table =
      TPropTableBuilder<C>()
          .Field("AudioChannels", &C::AudioChannels)
          .Field("AudioSampleRate", &C::AudioSampleRate)
          .Field("AudioVolume", &C::AudioVolume)
          .Field("AudioSyncMethod", &C::AudioSyncMethod)
          .Field("AudioDisable", &C::AudioDisable)
          .Prop("AudioSampleFmt", TPropKind::Enumeration, &C::AudioSampleFmt, &C::SetAudioSampleFmt)
          .Names({"sfAuto", "sfU8", "sfS16", "sfS32", "sfFLT", "sfDBL"})
          .Field("AudioStreamCopy", &C::AudioStreamCopy)
          .Field("EncoderAudioCodecName", &C::EncoderAudioCodecName)
          .Field("DecoderAudioCodecName", &C::DecoderAudioCodecName)
          .Field("AudioCodecTag", &C::AudioCodecTag)
          .Field("AudioLanguage", &C::AudioLanguage)
          .Field("AudioQScale", &C::AudioQScale)
          .Field("AudioDriftThreshold", &C::AudioDriftThreshold)
          .Field("Bitrate", &C::Bitrate)
          .Field("MaxFrames", &C::MaxFrames, 2147483647)
          .Build();
  return table;
}

// Fields are copied one by one because the copy assignment of TAudioOptions is deleted.
void TAudioOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TAudioOptions*>(&source);
  if (!s) AssignError(source);
  AudioDisable = s->AudioDisable;
  AudioChannels = s->AudioChannels;
  AudioVolume = s->AudioVolume;
  AudioSyncMethod = s->AudioSyncMethod;
  // The sample format is private and goes through its setter: copying a source whose format is
  // sfAuto leaves this object's format as it was, e.g. sfS16 stays sfS16.
  SetAudioSampleFmt(s->AudioSampleFmt());
  AudioSampleRate = s->AudioSampleRate;
  AudioStreamCopy = s->AudioStreamCopy;
  EncoderAudioCodecName = s->EncoderAudioCodecName;
  DecoderAudioCodecName = s->DecoderAudioCodecName;
  AudioCodecTag = s->AudioCodecTag;
  AudioLanguage = s->AudioLanguage;
  AudioQScale = s->AudioQScale;
  AudioDriftThreshold = s->AudioDriftThreshold;
  Bitrate = s->Bitrate;
  MaxFrames = s->MaxFrames;
}

// ---- TSubtitleOptions ------------------------------------------------------------------------

const TPropTable& TSubtitleOptions::Properties() const {
  using C = TSubtitleOptions;
  static const TPropTable table = TPropTableBuilder<C>()
                                      .Field("SubtitleLanguage", &C::SubtitleLanguage)
                                      .Field("SubtitleCodecName", &C::SubtitleCodecName)
                                      .Field("SubtitleDisable", &C::SubtitleDisable)
                                      .Field("SubtitleStreamCopy", &C::SubtitleStreamCopy)
                                      .Field("SubtitleCodecTag", &C::SubtitleCodecTag)
                                      .Build();
  return table;
}

void TSubtitleOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TSubtitleOptions*>(&source);
  if (!s) AssignError(source);
  SubtitleLanguage = s->SubtitleLanguage;
  SubtitleCodecName = s->SubtitleCodecName;
  SubtitleDisable = s->SubtitleDisable;
  SubtitleStreamCopy = s->SubtitleStreamCopy;
  SubtitleCodecTag = s->SubtitleCodecTag;
}

// ---- TVideoOptions ---------------------------------------------------------------------------

void TVideoOptions::SetPass(int32_t value) {
  // An out-of-range value reaches whichever IPrompts is installed (stderr under the terminal
  // fallback), and FPass is left unchanged, e.g. SetPass(3) keeps a previous 1.
  if (value < 0 || value > 2) {
    base::Prompts().ShowError("pass number can be only 0, 1 or 2");
    return;
  }
  FPass = value;
}

// Validates a quantisation matrix list; on success fills values and returns true.
static bool parseMatrix(const TStrings& lines, TQuantMatrix& values) {
  // An empty list passes without touching values, so after clearing, the string list is empty
  // while the numeric array keeps its last parsed contents.
  if (lines.Empty()) return true;
  if (lines.Count() != 64) {
    base::Prompts().ShowError("matrix element count should be equal 64");
    return false;
  }
  // Parsing goes into a local array so that a bad element halfway through leaves the caller's
  // values exactly as they were.
  TQuantMatrix parsed{};
  for (int i = 0; i < 64; ++i) {
    int32_t value = 0;
    // Lines containing a decimal point are rejected before integer parsing, so "16.0" fails even
    // where "16" would be accepted.
    if (lines[i].find('.') != std::string::npos || !base::TryParseInt32(lines[i], value)) {
      base::Prompts().ShowError("Invalid matrix element");
      return false;
    }
    parsed[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
  }
  values = parsed;
  return true;
}

// The string list is replaced only after parseMatrix succeeds, so the text and the numeric array
// change together or not at all.
void TVideoOptions::SetIntraMatrix(const TStrings& value) {
  if (parseMatrix(value, FIntraMatrixValues)) FIntraMatrix = value;
}

void TVideoOptions::SetInterMatrix(const TStrings& value) {
  if (parseMatrix(value, FInterMatrixValues)) FInterMatrix = value;
}

const TPropTable& TVideoOptions::Properties() const {
  using C = TVideoOptions;
  // Pass and the two matrices are registered with setters rather than as plain fields, so loading
  // stored settings applies the same range and 64-element checks; PixelFormat has no entry and is
  // never stored.
  static const TPropTable table = TPropTableBuilder<C>()
                                      .Field("FrameWidth", &C::FrameWidth)
                                      .Field("FrameHeight", &C::FrameHeight)
                                      .Field("EncoderVideoCodecName", &C::EncoderVideoCodecName)
                                      .Field("DecoderVideoCodecName", &C::DecoderVideoCodecName)
                                      .Field("VideoDisable", &C::VideoDisable)
                                      .Field("VideoStreamCopy", &C::VideoStreamCopy)
                                      .Field("VideoCodecTag", &C::VideoCodecTag)
                                      .Field("VideoLanguage", &C::VideoLanguage)
                                      .Field("VideoGlobalHeader", &C::VideoGlobalHeader)
                                      .Field("IntraOnly", &C::IntraOnly)
                                      .Field("VideoQscale", &C::VideoQscale)
                                      .Field("SameQuality", &C::SameQuality)
                                      .Field("VideoRcOverrideString", &C::VideoRcOverrideString)
                                      .Field("IntraDcPrecision", &C::IntraDcPrecision, 8)
                                      .Field("VideoSyncMethod", &C::VideoSyncMethod)
                                      .Field("TopFieldFirst", &C::TopFieldFirst)
                                      .Field("ForceFPS", &C::ForceFPS)
                                      .ListProp("IntraMatrix", &C::IntraMatrix, &C::SetIntraMatrix)
                                      .ListProp("InterMatrix", &C::InterMatrix, &C::SetInterMatrix)
                                      .Field("FrameRate", &C::FrameRate)
                                      .Field("FrameAspectRatio", &C::FrameAspectRatio)
                                      .Field("MeThreshold", &C::MeThreshold)
                                      .Field("Deinterlace", &C::Deinterlace)
                                      .Prop("Pass", TPropKind::Integer, &C::Pass, &C::SetPass)
                                      .Field("MaxFrames", &C::MaxFrames)
                                      .Field("Bitrate", &C::Bitrate)
                                      .Field("ForceKeyFrames", &C::ForceKeyFrames)
                                      .Field("MaxFrameWidth", &C::MaxFrameWidth, 0)
                                      .Field("MaxFrameHeight", &C::MaxFrameHeight, 0)
                                      .Field("KeepHighBitDepth", &C::KeepHighBitDepth, 0)
                                      .Build();
  return table;
}

// Only a TVideoOptions source is accepted; everything else goes to AssignError.
void TVideoOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TVideoOptions*>(&source);
  if (!s) AssignError(source);
  FrameWidth = s->FrameWidth;
  FrameHeight = s->FrameHeight;
  EncoderVideoCodecName = s->EncoderVideoCodecName;
  DecoderVideoCodecName = s->DecoderVideoCodecName;
  VideoDisable = s->VideoDisable;
  VideoStreamCopy = s->VideoStreamCopy;
  VideoCodecTag = s->VideoCodecTag;
  VideoLanguage = s->VideoLanguage;
  VideoGlobalHeader = s->VideoGlobalHeader;
  IntraOnly = s->IntraOnly;
  VideoQscale = s->VideoQscale;
  SameQuality = s->SameQuality;
  VideoRcOverrideString = s->VideoRcOverrideString;
  IntraDcPrecision = s->IntraDcPrecision;
  VideoSyncMethod = s->VideoSyncMethod;
  TopFieldFirst = s->TopFieldFirst;
  // ForceFPS is copied too: a copy that dropped it would run the conversion at a snapped rate
  // the user turned off.
  ForceFPS = s->ForceFPS;
  // The matrices are copied through their setters, which reparse the text and refill the numeric
  // arrays; the source's lists already passed the same check, so no error box is expected here.
  SetInterMatrix(s->InterMatrix());
  SetIntraMatrix(s->IntraMatrix());
  PixelFormat = s->PixelFormat;
  MaxFrameWidth = s->MaxFrameWidth;
  MaxFrameHeight = s->MaxFrameHeight;
  KeepHighBitDepth = s->KeepHighBitDepth;
  FrameAspectRatio = s->FrameAspectRatio;
  MeThreshold = s->MeThreshold;
  Deinterlace = s->Deinterlace;
  // The source's FPass is only ever written by SetPass or its initial 0, so it is always 0, 1 or 2
  // and this call never shows the error box.
  SetPass(s->Pass());
  MaxFrames = s->MaxFrames;
  Bitrate = s->Bitrate;
  // FrameRate is itself a TPersistent and copies its num and den through its own Assign.
  FrameRate.Assign(s->FrameRate);
  ForceKeyFrames = s->ForceKeyFrames;
}

// ---- TMuxerOptions ---------------------------------------------------------------------------

const TPropTable& TMuxerOptions::Properties() const {
  using C = TMuxerOptions;
  static const TPropTable table = TPropTableBuilder<C>()
                                      .Field("MuxPreload", &C::MuxPreload)
                                      .Field("MuxMaxDelay", &C::MuxMaxDelay)
                                      .Field("AudioBitstreamFilters", &C::AudioBitstreamFilters)
                                      .Field("SubtitleBitstreamFilters", &C::SubtitleBitstreamFilters)
                                      .Field("VideoBitstreamFilters", &C::VideoBitstreamFilters)
                                      .Build();
  return table;
}

void TMuxerOptions::Assign(const TPersistent& source) {
  // A source of any other class is routed to AssignError before its fields are read.
  const auto* s = dynamic_cast<const TMuxerOptions*>(&source);
  if (!s) AssignError(source);
  AudioBitstreamFilters = s->AudioBitstreamFilters;
  SubtitleBitstreamFilters = s->SubtitleBitstreamFilters;
  VideoBitstreamFilters = s->VideoBitstreamFilters;
  MuxPreload = s->MuxPreload;
  MuxMaxDelay = s->MuxMaxDelay;
}

// ---- TGrabOptions, TFilterOptions ------------------------------------------------------------

const TPropTable& TGrabOptions::Properties() const {
  using C = TGrabOptions;
  // Each of the three grab options is published under its member name, with no default argument.
  static const TPropTable table = TPropTableBuilder<C>()
                                      .Field("VideoChannel", &C::VideoChannel)
                                      .Field("VideoStandard", &C::VideoStandard)
                                      .Field("InputSync", &C::InputSync)
                                      .Build();
  return table;
}

// The same single-class check as the other Assign methods guards these three copies.
void TGrabOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TGrabOptions*>(&source);
  if (!s) AssignError(source);
  VideoChannel = s->VideoChannel;
  VideoStandard = s->VideoStandard;
  InputSync = s->InputSync;
}

// The filter-graph text is the only published field of this class.
const TPropTable& TFilterOptions::Properties() const {
  static const TPropTable table =
      TPropTableBuilder<TFilterOptions>().Field("VideoFilters", &TFilterOptions::VideoFilters).Build();
  return table;
}

// Only a TFilterOptions source is accepted.
void TFilterOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TFilterOptions*>(&source);
  if (!s) AssignError(source);
  VideoFilters = s->VideoFilters;
}

// ---- TAVConvertOptions -----------------------------------------------------------------------

const TPropTable& TAVConvertOptions::Properties() const {
  using C = TAVConvertOptions;
  // The six sub-objects are published as fields, so their own tables nest inside this one; the
  // defaults given for ThreadCount (1) and the track settings (0) repeat their initial values.
  static const TPropTable table = TPropTableBuilder<C>()
                                      .Field("AudioOptions", &C::AudioOptions)
                                      .Field("SubtitleOptions", &C::SubtitleOptions)
                                      .Field("VideoOptions", &C::VideoOptions)
                                      .Field("MuxerOptions", &C::MuxerOptions)
                                      .Field("GrabOptions", &C::GrabOptions)
                                      .Field("FilterOptions", &C::FilterOptions)
                                      .Field("MetaData", &C::MetaData)
                                      .Field("CodecOptions", &C::CodecOptions)
                                      .Field("OutputFormat", &C::OutputFormat)
                                      .Field("InputFormat", &C::InputFormat)
                                      .Field("StartTime", &C::StartTime)
                                      .Field("RecordingTime", &C::RecordingTime)
                                      .Field("ThreadCount", &C::ThreadCount, 1)
                                      .Field("StreamMaps", &C::StreamMaps)
                                      .Field("KeepTracks", &C::KeepTracks, 0)
                                      .Field("AudioTrack", &C::AudioTrack, 0)
                                      .Field("SubtitleTrack", &C::SubtitleTrack, 0)
                                      .Build();
  return table;
}

// Only a TAVConvertOptions source is accepted; another class goes to AssignError first.
void TAVConvertOptions::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TAVConvertOptions*>(&source);
  if (!s) AssignError(source);
  // Each sub-object copies through its own Assign because every option class deletes copy
  // assignment; this also runs their setter checks.
  AudioOptions.Assign(s->AudioOptions);
  SubtitleOptions.Assign(s->SubtitleOptions);
  VideoOptions.Assign(s->VideoOptions);
  MuxerOptions.Assign(s->MuxerOptions);
  GrabOptions.Assign(s->GrabOptions);
  FilterOptions.Assign(s->FilterOptions);
  MetaData = s->MetaData;
  CodecOptions = s->CodecOptions;
  InputFormat = s->InputFormat;
  OutputFormat = s->OutputFormat;
  StartTime = s->StartTime;
  RecordingTime = s->RecordingTime;
  ThreadCount = s->ThreadCount;
  StreamMaps = s->StreamMaps;
  KeepTracks = s->KeepTracks;
  AudioTrack = s->AudioTrack;
  SubtitleTrack = s->SubtitleTrack;
}

// Three cases by lookup: a missing name appends a line, an existing name with an empty value
// removes the line, otherwise the value is replaced.
void TAVConvertOptions::SetCodecOption(const std::string& name, const std::string& value) {
  // IndexOfName matches names in any letter case, so "Threads" finds a line "threads=4".
  const int i = CodecOptions.IndexOfName(name);
  if (i < 0) {
    // A missing name is appended even when value is empty: SetCodecOption("x", "") adds the line
    // "x=".
    CodecOptions.Add(base::Format("%s=%s", name.c_str(), value.c_str()));
  } else if (value.empty()) {
    // Deleting shifts later lines up by one; only the found line goes.
    CodecOptions.Delete(i);
  } else {
    // The line keeps its stored spelling of the name: "threads=4" with SetCodecOption("Threads",
    // "2") becomes "threads=2".
    CodecOptions[i] = CodecOptions.Names(i) + "=" + value;
  }
}

}  // namespace vc::engine
