/*
 * Out takes each decoded block and compares the input clock with the output clock, which counts
 * samples handed to the encoder plus those still buffered. From the gap it trims the block, pads
 * silence before it, or sets the resampler's compensation. The samples then go through the
 * resampler, when one is needed, into a FIFO capped by the recording-time limit. encodeFromFifo
 * cuts the FIFO into encoder frames whose timestamps follow the output clock and never go
 * backwards. Flush drains the resampler, then the FIFO, then the encoder, in that order;
 * ChooseAudioLayout stands apart and picks the encoder's layout.
 */
#include "engine/AudioPath.h"

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/ConversionStreams.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

namespace vc::engine {

using base::EVelocastError;

TAudioPath::TAudioPath(TOutputStream& output, const TAudioSyncSettings& settings)
    : FOutput(output), FEncoder(output.Encoder.get()), FSettings(settings), FEncodeFrame(media::MakeFrame()) {
  // The FIFO starts with room for 1024 samples in the encoder's format; av_audio_fifo_write grows
  // it as needed.
  FFifo.reset(av_audio_fifo_alloc(FEncoder->sample_fmt, FEncoder->ch_layout.nb_channels, 1024));
  if (!FFifo) throw EVelocastError("no memory");
  // The limit is in encoder samples: 10,000,000 µs at 48000 Hz gives 480000 samples.
  if (settings.RecordingTime != INT64_MAX)
    FLimit = av_rescale(settings.RecordingTime, FEncoder->sample_rate, AV_TIME_BASE);
}

TAudioPath::~TAudioPath() { av_channel_layout_uninit(&FInLayout); }

double TAudioPath::OutputTime() const { return static_cast<double>(FSyncOpts) / FEncoder->sample_rate; }

void TAudioPath::prepareConverter(const AVFrame* frame) {
  // The resampler is rebuilt only when format, rate or layout of the input change;
  // av_channel_layout_compare returns 0 for equal layouts.
  if (FConverterReady && frame->format == FInFormat && frame->sample_rate == FInRate &&
      !av_channel_layout_compare(&frame->ch_layout, &FInLayout))
    return;
  FInFormat = frame->format;
  FInRate = frame->sample_rate;
  av_channel_layout_uninit(&FInLayout);
  av_channel_layout_copy(&FInLayout, &frame->ch_layout);
  // Method 2 and above forces a resampler even for matching input, since only swr can apply
  // compensation.
  const bool needed = frame->format != FEncoder->sample_fmt || frame->sample_rate != FEncoder->sample_rate ||
                      av_channel_layout_compare(&frame->ch_layout, &FEncoder->ch_layout) != 0 ||
                      FSettings.Method >= 2;
  FResampler.reset();
  if (needed) {
    SwrContext* resampler = nullptr;
    int rc = swr_alloc_set_opts2(&resampler, &FEncoder->ch_layout, FEncoder->sample_fmt, FEncoder->sample_rate,
                                 const_cast<AVChannelLayout*>(&frame->ch_layout), static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                 nullptr);
    FResampler.reset(resampler);
    // Stretching needs the resampler even at equal rates.
    if (rc >= 0 && FSettings.Method >= 2) rc = av_opt_set_int(resampler, "flags", SWR_FLAG_RESAMPLE, 0);
    if (rc >= 0) rc = swr_init(resampler);
    if (rc < 0)
      throw EVelocastError(base::Format("Can not resample channels @  Hz to %d channels @ %d Hz",
                                        FEncoder->ch_layout.nb_channels, FEncoder->sample_rate));
  }
  FConverterReady = true;
}

double TAudioPath::bufferedSamples() const {
  double buffered = av_audio_fifo_size(FFifo.get());
  // swr_get_delay with the encoder rate as base counts the samples held inside the resampler in
  // output samples, so both terms share a unit.
  if (FResampler) buffered += static_cast<double>(swr_get_delay(FResampler.get(), FEncoder->sample_rate));
  return buffered;
}

void TAudioPath::Out(const AVFrame* frame, int64_t syncPts) {
  prepareConverter(frame);
  const int encoderRate = FEncoder->sample_rate;
  const int decoderRate = frame->sample_rate;
  const int samples = frame->nb_samples;
  const double inputTime = static_cast<double>(syncPts) / AV_TIME_BASE;  // s
  const double buffered = bufferedSamples();
  int skip = 0;      // input samples dropped at the start of the block
  int64_t pad = 0;   // input samples of silence put before it
  if (FSettings.Method != 0) {
    // Output samples by which the output lags behind the input clock.
    const double delta = inputTime * encoderRate - static_cast<double>(FSyncOpts) - buffered;
    const int64_t inputDelta = std::llround(delta * decoderRate / encoderRate);
    // Gaps of 50 output samples or less are ignored. A larger gap on the first block, or one
    // beyond DriftThreshold (0.1 s at 48000 Hz is 4800 samples), is corrected at once by trimming
    // or padding.
    if (std::fabs(delta) > 50) {
      if (FIsStart || std::fabs(delta) > FSettings.DriftThreshold * encoderRate) {
        if (inputDelta < 0) {
          skip = static_cast<int>(std::min<int64_t>(-inputDelta, samples));
          // A block lying wholly before the output clock is dropped, and FIsStart stays set
          // because no correction was made.
          if (skip >= samples) return;
        } else {
          pad = inputDelta;
        }
        FIsStart = false;
      } else if (FSettings.Method >= 2 && FResampler) {
        // Smaller drift is stretched instead: at most Method samples of correction, spread over
        // one second of encoder samples.
        const int compensation =
            static_cast<int>(std::clamp<int64_t>(std::llround(delta), -FSettings.Method, FSettings.Method));
        swr_set_compensation(FResampler.get(), compensation, encoderRate);
      }
    }
  } else {
    // Without sync the block goes where its clock puts it; nothing goes before the start.
    if (inputTime < 0) {
      // Example: a block at -0.01 s and 44100 Hz loses ceil(441) samples, so its kept part starts
      // at 0 s.
      skip = static_cast<int>(std::min<double>(std::ceil(-inputTime * decoderRate), samples));
      if (skip >= samples) return;
    }
    const double blockStart = inputTime + static_cast<double>(skip) / decoderRate;
    // The output clock is set from the block's own time, minus what is still buffered, so the next
    // frame's timestamp lands where the input puts it.
    FSyncOpts = std::llround(blockStart * encoderRate - buffered);
  }
  // appendSilence takes an int, so the pad is clipped to INT32_MAX.
  if (pad > 0) appendSilence(frame, static_cast<int>(std::min<int64_t>(pad, INT32_MAX)));
  convertAndAppend(frame, skip, samples - skip);
  encodeFromFifo(false);
}

void TAudioPath::appendSilence(const AVFrame* frame, int count) {
  constexpr int chunk = 8192;
  // The silence frame is rebuilt only when format or layout change; the rate does not affect its
  // buffer and is just updated below.
  if (!FSilence || FSilence->format != frame->format || av_channel_layout_compare(&FSilence->ch_layout, &frame->ch_layout)) {
    FSilence = media::MakeFrame();
    FSilence->format = frame->format;
    FSilence->sample_rate = frame->sample_rate;
    av_channel_layout_copy(&FSilence->ch_layout, &frame->ch_layout);
    FSilence->nb_samples = chunk;
    if (av_frame_get_buffer(FSilence.get(), 0) < 0) throw EVelocastError("Out of memory in do_audio_out");
    av_samples_set_silence(FSilence->extended_data, 0, chunk, frame->ch_layout.nb_channels,
                           static_cast<AVSampleFormat>(frame->format));
  }
  FSilence->sample_rate = frame->sample_rate;
  // Silence goes through in chunks of 8192 so a long pad never needs a larger frame.
  while (count > 0) {
    const int n = std::min(count, chunk);
    convertAndAppend(FSilence.get(), 0, n);
    count -= n;
  }
}

void TAudioPath::convertAndAppend(const AVFrame* frame, int offset, int count) {
  if (count <= 0) return;
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const bool planar = av_sample_fmt_is_planar(format);
  const int planes = planar ? channels : 1;
  const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
  FPlanes.resize(static_cast<size_t>(planes));
  // The offset is in bytes per plane. For packed s16 stereo, offset 100 is 100 × 2 × 2 = 400
  // bytes; for planar data it is 100 × 2 per channel plane.
  for (int p = 0; p < planes; ++p) FPlanes[static_cast<size_t>(p)] = frame->extended_data[p] + offset * step;
  if (!FResampler) {
    // Without a resampler the input already has the encoder's format and goes straight to the
    // FIFO.
    appendConverted(const_cast<uint8_t**>(FPlanes.data()), count);
    return;
  }
  // swr_get_out_samples gives an upper bound for count inputs plus what the resampler holds, so
  // the buffer is sized before converting.
  const int capacity = swr_get_out_samples(FResampler.get(), count);
  ensureConvertBuffer(capacity);
  const int converted = swr_convert(FResampler.get(), FConvert.get(), capacity, FPlanes.data(), count);
  if (converted < 0) throw EVelocastError("av_audio_convert() failed");
  appendConverted(FConvert.get(), converted);
}

void TAudioPath::ensureConvertBuffer(int samples) {
  // The conversion buffer only ever grows, so it is not freed again for the steady-state block
  // size.
  if (samples <= FConvertCapacity) return;
  FConvert.reset();
  FConvertCapacity = 0;
  uint8_t** planes = nullptr;
  const int channels = FEncoder->ch_layout.nb_channels;
  if (av_samples_alloc_array_and_samples(&planes, &FConvertLinesize, channels, samples, FEncoder->sample_fmt, 0) < 0)
    throw EVelocastError("Out of memory in do_audio_out");
  FConvert.reset(planes);
  FConvertCapacity = samples;
}

void TAudioPath::appendConverted(uint8_t** data, int count) {
  // The clock is below zero while a first correction pads a late start; without a recording
  // time the limit is INT64_MAX, so the room is taken in two steps that cannot overflow.
  const int64_t used = FSyncOpts + av_audio_fifo_size(FFifo.get());
  // Example: FSyncOpts -500 with an empty FIFO and no limit makes FLimit - used overflow, so room
  // becomes INT64_MAX.
  const int64_t room = used < 0 && FLimit > INT64_MAX + used ? INT64_MAX : FLimit - used;
  if (room <= 0 || count <= 0) return;
  // Samples beyond the recording limit are dropped here, so the FIFO never holds more than the
  // limit allows.
  if (count > room) count = static_cast<int>(room);
  if (av_audio_fifo_write(FFifo.get(), reinterpret_cast<void**>(data), count) < count)
    throw EVelocastError("av_fifo_realloc2() failed");
}

void TAudioPath::encodeFromFifo(bool flushing) {
  AVAudioFifo* fifo = FFifo.get();
  const int frameSize = FEncoder->frame_size;
  const int capabilities = FOutput.FrameEncoder->Capabilities();
  // A frame size of 0 or 1, or a variable-frame-size encoder, takes whatever is in the FIFO as one
  // frame.
  const bool anySize = frameSize <= 1 || (capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  if (anySize) {
    if (av_audio_fifo_size(fifo) > 0) encodeSamples(av_audio_fifo_size(fifo));
    return;
  }
  while (av_audio_fifo_size(fifo) >= frameSize) encodeSamples(frameSize);
  if (flushing && av_audio_fifo_size(fifo) > 0) {
    // When flushing, a short tail is encoded only where the codec accepts a small last frame;
    // otherwise it is dropped.
    if (capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
      encodeSamples(av_audio_fifo_size(fifo));
    else
      av_audio_fifo_reset(fifo);  // the encoder takes whole frames only
  }
}

void TAudioPath::ensureEncodeFrame(int samples) {
  AVFrame* frame = FEncodeFrame.get();
  // The frame is reallocated only to grow, and to at least the encoder's frame size.
  if (samples > FEncodeCapacity) {
    av_frame_unref(frame);
    frame->format = FEncoder->sample_fmt;
    frame->sample_rate = FEncoder->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &FEncoder->ch_layout);
    frame->nb_samples = std::max(samples, FEncoder->frame_size);
    if (av_frame_get_buffer(frame, 0) < 0) throw EVelocastError("Out of memory in do_audio_out");
    FEncodeCapacity = frame->nb_samples;
    return;
  }
  // nb_samples is reset to full capacity first, so that a copy made by av_frame_make_writable,
  // when the encoder still references the buffer, is as large as before.
  frame->nb_samples = FEncodeCapacity;
  if (av_frame_make_writable(frame) < 0) throw EVelocastError("Out of memory in do_audio_out");
}

void TAudioPath::encodeSamples(int count) {
  ensureEncodeFrame(count);
  AVFrame* frame = FEncodeFrame.get();
  frame->nb_samples = count;
  av_audio_fifo_read(FFifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
  // Encoder ticks are samples; a clock that jumps back must not make timestamps go backwards.
  int64_t pts = FSyncOpts;
  // Example: last pts 1000 with 1024 samples and a clock at 1500 gives pts 2024.
  if (FLastPts != INT64_MIN && pts < FLastPts + FLastSamples) pts = FLastPts + FLastSamples;
  frame->pts = pts;
  FLastPts = pts;
  FLastSamples = count;
  // The output clock moves past this frame, so a clamped pts also moves the clock forward.
  FSyncOpts = pts + count;
  FOutput.Encode(frame, "Audio encoding failed");
}

void TAudioPath::Flush() {
  // Feeding the resampler no input drains what it holds; the loop ends when it reports no more
  // output or produces none.
  if (FResampler) {
    for (;;) {
      const int capacity = swr_get_out_samples(FResampler.get(), 0);
      if (capacity <= 0) break;
      ensureConvertBuffer(capacity);
      const int converted = swr_convert(FResampler.get(), FConvert.get(), capacity, nullptr, 0);
      if (converted <= 0) break;
      appendConverted(FConvert.get(), converted);
    }
  }
  encodeFromFifo(true);
  // A null frame tells the encoder to give out its delayed packets.
  FOutput.Encode(nullptr, "Audio encoding failed");
}

void ChooseAudioLayout(const AVCodec* codec, const AVChannelLayout& input, int channels, AVChannelLayout& out) {
  av_channel_layout_uninit(&out);
  // A layout with unspecified order is replaced by the default for the channel count.
  if (input.nb_channels == channels && input.order != AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_copy(&out, &input);
  else
    av_channel_layout_default(&out, channels);
  // A codec without a layout list accepts any layout.
  if (!codec->ch_layouts) return;
  const AVChannelLayout* sameCount = nullptr;
  // The list ends at an entry with zero channels. The choice is the exact match, else the first
  // entry with the same count, else the first entry.
  for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
    if (!av_channel_layout_compare(l, &out)) return;
    if (!sameCount && l->nb_channels == channels) sameCount = l;
  }
  av_channel_layout_uninit(&out);
  av_channel_layout_copy(&out, sameCount ? sameCount : &codec->ch_layouts[0]);
}

}  // namespace vc::engine
