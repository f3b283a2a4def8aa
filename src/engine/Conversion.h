#pragma once
// One conversion: the option set, input names and output names turned into open inputs, output
// files with their streams, opened codecs, and the loop that reads, decodes, filters, encodes and
// muxes until the end, a stop or the recording limit. Runs on the converter's worker thread; the
// destructor releases everything it opened, whatever point the run reached.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Strings.h"
#include "engine/AVConvertOptions.h"
#include "engine/ConversionHost.h"
#include "engine/ConversionStreams.h"
#include "engine/VideoPath.h"
#include "media/InputOpener.h"
#include "media/MediaOptions.h"

namespace vc::engine {

struct TStreamMap {
  int File = 0;
  int Stream = 0;
  int SyncFile = 0;
  int SyncStream = 0;
};

class TConversion final {
 public:
  TConversion(IConversionHost& host, const TAVConvertOptions& options, const base::TStrings& inputFiles,
              const base::TStrings& outputFiles);
  ~TConversion();
  TConversion(const TConversion&) = delete;
  TConversion& operator=(const TConversion&) = delete;

  // Stream maps, bit rates, codec options, forced formats, inputs, outputs. Throws on failure.
  void SetUp();
  // Streams, codecs, headers, the loop, flushing, trailers and the final report. Throws on failure.
  void Transcode();
  // After a failure: closes the outputs; a file this run made and wrote no packet to is removed,
  // one that holds packets is kept and the log says so.
  void DiscardFailedOutputs();

 private:
  // set-up
  void parseStreamMaps();
  int setOption(const std::string& name, const std::string& value);
  void choosePrivateOptionTargets();
  void resolveForcedFormats();
  void openInputFile(int index);
  void takeInputStreamValues(TInputFile& file, AVStream* stream);
  void refuseOverwritingInputs() const;
  void openOutputFile(int index);
  void newVideoStream(TOutputFile& file, int fileIndex);
  // kept: a track beyond the first of its kind, which keeps its own language.
  void newAudioStream(TOutputFile& file, int fileIndex, bool kept = false);
  // A subtitle stream of source (a global input stream; -1 when not known yet). Without a named
  // encoder or stream copy in the options it is copied (remux) or converted to the container's
  // text format.
  void newSubtitleStream(TOutputFile& file, int fileIndex, int source = -1, bool kept = false);
  // A stream of file with its bitstream filters and frame limit, copied or with its encoder
  // chosen (by name, or the container's default for fileName) and the encoder's context made.
  TOutputStream& newStream(TOutputFile& file, int fileIndex, AVMediaType type, const base::TStrings& filters,
                           bool streamCopy, const std::string& encoderName, const std::string& fileName,
                           int32_t codecTag, int64_t maxFrames = INT32_MAX);
  // The encoder of output (named, or the container's default for fileName); a substitute says so in the log.
  void chooseEncoder(TOutputStream& output, const std::string& name, const std::string& fileName);
  void showErrorBox(const std::string& text);

  // chosen and kept tracks (KeptTracks.cpp)
  // The options choose a track or keep more than one of each kind.
  bool tracksChosen() const;
  // Global index of the input stream file's stream stream, before the input streams are made.
  int globalStreamIndex(int file, int stream) const;
  const AVStream& sourceStream(int global, int* file = nullptr) const;
  // The input stream the options choose for type (AudioTrack, SubtitleTrack); -1 when none is
  // chosen. Throws, naming the file, when the first input has no such track.
  int chosenSource(AVMediaType type) const;
  // The input stream the first output of type takes: the chosen one, else the best rated one of
  // the first input that has the type; -1 when there is none.
  int mainSource(AVMediaType type) const;
  // A subtitle of codec goes into the container as it is (a remux, or pictures the container takes).
  bool copiesSubtitle(AVCodecID codec) const;
  // The main subtitle stream has a way into the container (copy or conversion); when not, it is
  // left out and the log says so.
  bool subtitleFits(int fileIndex);
  // Pairs file's streams with the sources chosen for them, adds the subtitle stream when
  // useSubtitle and the tracks KeepTracks keeps, kind by kind in the source's order.
  void addKeptTracks(TOutputFile& file, int fileIndex, bool useSubtitle);
  // One kept track of source; the reason it is left out, or "".
  std::string addKeptTrack(TOutputFile& file, int fileIndex, int source, const AVStream& stream);

  // streams and codecs
  void prepareStreams();
  void selectSources();
  void prepareCopy(TOutputStream& output, TInputStream& input);
  void prepareEncoding(TOutputStream& output, TInputStream& input);
  void prepareTwoPass(TOutputStream& output, int globalIndex);
  void openEncoders();
  void openDecoders();
  void copyChapters();
  void writeHeaders();

  // the loop
  void runLoop();
  int chooseInputFile(double& smallestOutputTime, bool& limitReached) const;
  // s: how far the conversion has got, for progress.
  double convertedTime() const;
  bool readAndProcess(int fileIndex);
  void finish();
  // An audio or video output that received no packet: the run failed, though nothing else said so.
  void refuseEmptyOutputs() const;
  void writeTrailers();
  int64_t packetsMuxed(int fileIndex) const;
  void report(bool last);

  // packet stage
  void processPacket(TInputStream& input, AVPacket* packet);
  void decodeVideo(TInputStream& input, const AVPacket* packet);
  void decodeAudio(TInputStream& input, const AVPacket* packet);
  void decodeSubtitle(TInputStream& input, const AVPacket* packet);
  void advanceWithoutDecoding(TInputStream& input, const AVPacket* packet);
  void dispatchVideo(TInputStream& input, AVFrame* frame);
  // The clocks and the frame limit the video path of output reads for a picture from input.
  TVideoStep videoStep(const TOutputStream& output, const TInputStream& input) const;
  void dispatchAudio(TInputStream& input, AVFrame* frame);
  void dispatchSubtitle(TInputStream& input, AVSubtitle& subtitle, int64_t packetPts);
  void copyPacket(TOutputStream& output, TInputStream& input, const AVPacket* packet);
  void drainEncoders(TInputStream& input);
  // The first failure of a stream's decoder goes to the log; later ones are counted.
  void noteDecodeError(TInputStream& input, int code);
  void reportDecodeErrors();
  void applyVolume(AVFrame* frame) const;

  IConversionHost& FHost;
  TAVConvertOptions FOptions;  // the run's own copy: opening inputs updates rate, aspect and format
  base::TStrings FInputNames;
  base::TStrings FOutputNames;
  media::TMediaOptions FMediaOptions;
  std::vector<TStreamMap> FStreamMaps;
  media::TInputFormat FInputFormat;  // forced: one of the library's demuxers or one of our own inputs
  const AVOutputFormat* FOutputFormat = nullptr;

  std::vector<std::unique_ptr<TInputFile>> FInputFiles;
  std::vector<std::unique_ptr<TInputStream>> FInputStreams;
  std::vector<std::unique_ptr<TOutputFile>> FOutputFiles;
  std::vector<std::unique_ptr<TOutputStream>> FOutputStreams;

  // Conversion media values: taken from the inputs, then overridden by the options.
  int FAudioChannels = 0;
  int FAudioSampleRate = 0;  // Hz
  AVSampleFormat FAudioSampleFmt = AV_SAMPLE_FMT_NONE;
  AVChannelLayout FAudioLayout{};
  int FFrameWidth = 0;
  int FFrameHeight = 0;
  bool FPixelFormatForced = false;  // the option set named the output's pixel format (the DV profiles)

  media::TPacketPtr FPacket;     // the packet being read
  media::TPacketPtr FCopy;       // a copied packet on its way out
  media::TFramePtr FFrame;       // the frame being decoded
  std::vector<uint8_t> FSubtitleBuffer;  // encoded subtitles, 1 MiB once the first one comes
  bool FStreamsOpen = false;     // codecs opened and headers written: flushing and trailers are due
  bool FStopped = false;         // the user stopped the run: what was converted until then is the result
};

}  // namespace vc::engine
