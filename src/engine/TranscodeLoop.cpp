// The run: open the codecs and write the headers; then the loop: choose the input whose output
// lags most, read one packet, correct its timestamps and hand it to the packet stage; then
// flush, refuse outputs that got nothing, write the trailers, report and close the files, each
// write checked. After a failure, the outputs the run made but wrote nothing to are removed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/Conversion.h"

extern "C" {
#include <libavutil/time.h>
}

namespace vc::engine {

using base::EVelocastError;

namespace {
constexpr double noTime = 1e100;

// The file's I/O is ours to close: opened by us, not the muxer's own or a caller's.
bool closesOwnIO(const AVFormatContext* context) {
  return context->pb && !(context->oformat->flags & AVFMT_NOFILE) && !(context->flags & AVFMT_FLAG_CUSTOM_IO);
}
}  // namespace

void TConversion::Transcode() {
  prepareStreams();
  // Decoders first: a text subtitle encoder opens only with the styles its decoder has read.
  openDecoders();
  openEncoders();
  for (auto& input : FInputStreams) {
    // µs: a decoder that holds pictures back starts its stream that many frames early.
    const AVRational rate = input->Stream->avg_frame_rate;
    const int delay = input->Stream->codecpar->video_delay;
    input->Pts = rate.num ? -std::llround(static_cast<double>(delay) * AV_TIME_BASE / av_q2d(rate)) : 0;
    input->NextPts = AV_NOPTS_VALUE;
  }
  copyChapters();
  writeHeaders();
  FStreamsOpen = true;
  FHost.SetLoopStartTime(av_gettime());
  runLoop();
  finish();
}

int TConversion::chooseInputFile(double& smallestOutputTime, bool& limitReached) const {
  double smallestInput = noTime;
  double smallestOutput = noTime;
  double smallestMedia = noTime;  // without sparse subtitle streams, which would hold the clock back
  int byInput = -1;
  int byOutput = -1;
  limitReached = false;
  for (const auto& output : FOutputStreams) {
    const TInputStream& input = *FInputStreams[static_cast<size_t>(output->SourceIndex)];
    const TInputFile& file = *FInputFiles[static_cast<size_t>(input.FileIndex)];
    if (file.NoPacket) continue;
    const double outputTime = output->OutputTime();                              // s
    const double inputTime = static_cast<double>(input.Pts) / AV_TIME_BASE;     // s
    if (!file.AtEnd) {
      if (inputTime < smallestInput) {
        smallestInput = inputTime;
        byInput = input.FileIndex;
      }
      if (outputTime < smallestOutput) {
        smallestOutput = outputTime;
        byOutput = input.FileIndex;
      }
      if (output->Type != AVMEDIA_TYPE_SUBTITLE && outputTime < smallestMedia) smallestMedia = outputTime;
    }
    if (output->FrameNumber >= output->MaxFrames) {
      limitReached = true;
      return -1;
    }
  }
  smallestOutputTime = smallestMedia < noTime ? smallestMedia : smallestOutput;
  return FOptions.GrabOptions.InputSync ? byInput : byOutput;
}

double TConversion::convertedTime() const {
  // A stream that has ended (audio shorter than the picture) keeps its last time while the others
  // run on: the furthest stream still being read says how far the run is. Sparse subtitles count
  // only when nothing else is converted.
  double media = -noTime;  // s
  double any = -noTime;    // s
  for (const auto& output : FOutputStreams) {
    const TInputStream& input = *FInputStreams[static_cast<size_t>(output->SourceIndex)];
    if (FInputFiles[static_cast<size_t>(input.FileIndex)]->AtEnd) continue;
    const double time = output->OutputTime();
    any = std::max(any, time);
    if (output->Type != AVMEDIA_TYPE_SUBTITLE) media = std::max(media, time);
  }
  const double time = media > -noTime ? media : any;
  return time > -noTime ? time : 0;
}

void TConversion::runLoop() {
  const double recordingLimit = static_cast<double>(FOptions.RecordingTime) / AV_TIME_BASE;  // s
  for (;;) {
    if (FHost.LoopPass()) {
      FStopped = true;
      break;
    }
    double smallestOutput = noTime;
    bool limitReached = false;
    const int file = chooseInputFile(smallestOutput, limitReached);
    if (limitReached) break;
    if (file < 0) {
      bool waiting = false;
      for (auto& input : FInputFiles) {
        waiting |= input->NoPacket;
        input->NoPacket = false;
      }
      if (!waiting) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    FHost.SetConvertedDuration(convertedTime());
    if (recordingLimit <= smallestOutput) break;
    if (readAndProcess(file)) report(false);
  }
}

bool TConversion::readAndProcess(int fileIndex) {
  TInputFile& file = *FInputFiles[static_cast<size_t>(fileIndex)];
  AVPacket* packet = FPacket.get();
  const int rc = media::ReadInputPacket(file.Input, packet);
  if (rc == AVERROR(EAGAIN)) {
    file.NoPacket = true;
    return false;
  }
  if (rc < 0) {
    // A stream of ours that failed gives the demuxer an I/O error, which it may report as the end.
    if (const media::TCustomIO* io = file.Input.IO.get(); io && !io->Failure().empty()) {
      const std::string source = io->Description().empty() ? FInputNames[fileIndex] : io->Description();
      throw EVelocastError(base::Format("Could not read %s: %s", source.c_str(), io->Failure().c_str()));
    }
    file.AtEnd = true;
    return false;
  }
  for (auto& input : FInputFiles) input->NoPacket = false;

  if (packet->stream_index >= file.StreamCount) {
    av_packet_unref(packet);
    return false;
  }
  TInputStream& input = *FInputStreams[static_cast<size_t>(file.FirstStream + packet->stream_index)];
  if (input.Discard) {
    av_packet_unref(packet);
    return false;
  }
  const AVRational timeBase = input.Stream->time_base;
  const AVRational microseconds{1, AV_TIME_BASE};
  const int64_t offset = av_rescale_q(file.TsOffset, microseconds, timeBase);
  if (packet->dts != AV_NOPTS_VALUE) packet->dts += offset;
  if (packet->pts != AV_NOPTS_VALUE) packet->pts += offset;

  // Formats with discontinuous timestamps (transport and program streams) may jump; the jump is
  // taken out of the file's offset so the output clock runs on.
  if (packet->dts != AV_NOPTS_VALUE && input.NextPts != AV_NOPTS_VALUE &&
      media::InputHasDiscontinuities(file.Input)) {
    const int64_t dts = av_rescale_q(packet->dts, timeBase, microseconds);
    const int64_t delta = dts - input.NextPts;  // µs
    if (delta < -10LL * AV_TIME_BASE || delta > 10LL * AV_TIME_BASE || dts + 1 < input.Pts) {
      file.TsOffset -= delta;
      const int64_t shift = av_rescale_q(delta, microseconds, timeBase);
      packet->dts -= shift;
      if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
    }
  }
  processPacket(input, packet);
  av_packet_unref(packet);
  return true;
}

void TConversion::finish() {
  for (auto& input : FInputStreams)
    if (input->DecodingNeeded) processPacket(*input, nullptr);
  for (auto& output : FOutputStreams) output->FlushFilters();
  reportDecodeErrors();
  if (!FStopped) refuseEmptyOutputs();
  writeTrailers();
  report(true);
  // Closing writes what the I/O buffer still holds: only now is the file known to be whole.
  for (auto& file : FOutputFiles) {
    AVFormatContext* context = file->Context.get();
    if (!closesOwnIO(context)) continue;
    const int rc = avio_closep(&context->pb);
    if (rc < 0) throw EVelocastError(WriteErrorText("Could not write", file->Name, rc));
  }
  if (!FStopped) FHost.SetFinished();
}

void TConversion::refuseEmptyOutputs() const {
  // Subtitles come and go: a range without any is no failure.
  for (const auto& output : FOutputStreams)
    if ((output->Type == AVMEDIA_TYPE_AUDIO || output->Type == AVMEDIA_TYPE_VIDEO) && output->PacketsMuxed == 0)
      throw EVelocastError("Output file is empty, nothing was encoded");
}

void TConversion::writeTrailers() {
  for (auto& file : FOutputFiles) {
    if (!file->HeaderWritten) continue;
    file->HeaderWritten = false;
    AVFormatContext* context = file->Context.get();
    int rc = av_write_trailer(context);
    // The muxer's last bytes (an MP4's index) may still sit in the I/O buffer; a full disk
    // shows only when they are flushed.
    if (rc >= 0 && context->pb) {
      avio_flush(context->pb);
      rc = context->pb->error;
    }
    if (rc < 0) throw EVelocastError(WriteErrorText("Could not write", file->Name, rc));
  }
}

int64_t TConversion::packetsMuxed(int fileIndex) const {
  int64_t count = 0;
  for (const auto& output : FOutputStreams)
    if (output->FileIndex == fileIndex) count += output->PacketsMuxed;
  return count;
}

void TConversion::DiscardFailedOutputs() {
  for (size_t i = 0; i < FOutputFiles.size(); ++i) {
    TOutputFile& file = *FOutputFiles[i];
    AVFormatContext* context = file.Context.get();
    if (closesOwnIO(context)) avio_closep(&context->pb);  // the run has failed already; a second error adds nothing
    if (packetsMuxed(static_cast<int>(i)) > 0) {
      FHost.EngineLog(AV_LOG_WARNING,
                      base::Format("The partial file %s is kept: it holds what was converted before the error",
                                   file.Name.c_str()));
    } else if (file.Created) {
      std::error_code ec;
      std::filesystem::remove(file.Name, ec);
    }
  }
}

void TConversion::report(bool last) {
  int64_t now = av_gettime();
  if (!last) {
    const int64_t previous = FHost.LastReportTime();
    if (previous == 0) {
      FHost.SetReport(now, -1, -1, -1);
      return;
    }
    if (now - previous < 500000) return;
  }
  int64_t outputSize = 0;
  if (!FOutputFiles.empty()) {
    AVIOContext* io = FOutputFiles.front()->Context->pb;
    if (io) {
      outputSize = avio_size(io);
      if (outputSize < 0) outputSize = avio_tell(io);
    }
  }
  int64_t inputSize = 0;
  if (!FInputFiles.empty() && FInputFiles.front()->Context()->pb) inputSize = avio_size(FInputFiles.front()->Context()->pb);
  double time = 1e10;  // s
  for (const auto& output : FOutputStreams) {
    const double t = output->OutputTime();
    if (t > 0 && t < time) time = t;
  }
  if (time < 0.01) time = 0.01;
  FHost.SetReport(now, outputSize, inputSize, static_cast<double>(outputSize) * 8 / time / 1000);
}

}  // namespace vc::engine
