// The media library binding (counted users, registration) and the option routine that finds an
// option wherever today's library keeps it.
#include <gtest/gtest.h>

#include "media/AVHandles.h"
#include "media/MediaLibrary.h"
#include "media/MediaLog.h"
#include "media/MediaOptions.h"

extern "C" {
#include <libavutil/opt.h>
}

using namespace vc::media;

TEST(MediaLibraryTest, UsersAreCountedAndTheLastOneUnregisters) {
  // before counts the library uses other code in the process may already hold, so every count
  // below is checked relative to it rather than as an absolute number.
  const int before = TMediaLibrary::Users();
  {
    // A TMediaLibraryUse adds one user for as long as it lives; holding one must leave the library
    // registered.
    TMediaLibraryUse first;
    EXPECT_TRUE(TMediaLibrary::Registered());
    {
      // A second, nested use raises the count again, to before + 2.
      TMediaLibraryUse second;
      EXPECT_EQ(TMediaLibrary::Users(), before + 2);
    }
    // Ending the inner use drops the count by one, but the outer use still holds the library, so
    // it stays registered.
    EXPECT_EQ(TMediaLibrary::Users(), before + 1);
    EXPECT_TRUE(TMediaLibrary::Registered());
  }
  EXPECT_EQ(TMediaLibrary::Users(), before);
  // Only when no use was held before the test was this the last user, so only then can the
  // unregistration be checked.
  if (before == 0) {
    EXPECT_FALSE(TMediaLibrary::Registered());
  }
  // A use taken after the last one ended must register the library again.
  TMediaLibraryUse again;
  EXPECT_TRUE(TMediaLibrary::Registered());
}

namespace {

// Records each line it gets as "<level> <text>"; reporting AV_LOG_WARNING (24) as its level means
// the test expects more detailed lines, such as AV_LOG_INFO (32), to be dropped before they reach
// it.
struct TSink final : IMediaLogSink {
  int MediaLogLevel() const override { return AV_LOG_WARNING; }
  void MediaLog(int level, const std::string& line) override { Lines.push_back(std::to_string(level) + " " + line); }
  std::vector<std::string> Lines;
};

}  // namespace

// A TMediaLogThread ties a sink to the calling thread for its lifetime, and av_log lines go only
// to the sink of the thread that wrote them.
TEST(MediaLibraryTest, LogLinesReachOnlyTheSinkOfTheirThread) {
  TMediaLibraryUse library;
  TSink mine, other;
  // The other thread's registration ends inside the lambda, before join returns, so only its one
  // error line can reach other.
  std::thread([&] {
    TMediaLogThread registration(&other);
    av_log(nullptr, AV_LOG_ERROR, "from the other thread\n");
  }).join();
  {
    TMediaLogThread registration(&mine);
    av_log(nullptr, AV_LOG_WARNING, "a warning %d\n", 7);
    // Info (32) is more detailed than the sink's warning level (24), so this line must not appear
    // in mine.
    av_log(nullptr, AV_LOG_INFO, "too detailed\n");
  }
  // mine's registration ended with the block above, so this line has no sink on this thread and
  // reaches neither sink.
  av_log(nullptr, AV_LOG_ERROR, "from no registered thread\n");
  // The level comes first as a number, the format argument is expanded, and the trailing newline
  // is removed.
  EXPECT_EQ(mine.Lines, (std::vector<std::string>{"24 a warning 7"}));
  EXPECT_EQ(other.Lines, (std::vector<std::string>{"16 from the other thread"}));
}

// The library writes some lines in pieces; a sink (and so the last log line of a run) must never
// see half a line.
TEST(MediaLibraryTest, LinesWrittenInPiecesReachTheSinkWhole) {
  TMediaLibraryUse library;
  TSink sink;
  {
    TMediaLogThread registration(&sink);
    // No newline yet, so the text is held until the rest of the line arrives.
    av_log(nullptr, AV_LOG_ERROR, "Error while ");
    av_log(nullptr, AV_LOG_ERROR, "decoding %s", "stream #0:0");
    // The newline completes one line from all three pieces: "16 Error while decoding stream #0:0:
    // Invalid data".
    av_log(nullptr, AV_LOG_ERROR, ": Invalid data\n");
    // One call holding two newlines gives two separate lines.
    av_log(nullptr, AV_LOG_WARNING, "first\nsecond\n");
    // A bare newline with nothing held gives no empty line, as the expected list shows.
    av_log(nullptr, AV_LOG_WARNING, "\n");
    // Text that never gets its newline still reaches the sink, as a whole line, once the
    // registration ends at the close of the block.
    av_log(nullptr, AV_LOG_WARNING, "left without its newline");
  }
  EXPECT_EQ(sink.Lines, (std::vector<std::string>{"16 Error while decoding stream #0:0: Invalid data", "24 first",
                                                  "24 second", "24 left without its newline"}));
}

namespace {

// Allocates a context set up for the named encoder and hands it to TCodecContextPtr.
TCodecContextPtr encoderContext(const char* name) {
  return TCodecContextPtr(avcodec_alloc_context3(avcodec_find_encoder_by_name(name)));
}

// Searches child objects as well; the return code is ignored, so a failed lookup gives 0.
int64_t intOption(void* object, const char* name) {
  int64_t value = 0;
  av_opt_get_int(object, name, AV_OPT_SEARCH_CHILDREN, &value);
  return value;
}

}  // namespace

TEST(MediaOptionsTest, GenericCodecOptionsGoToTheMediaTypesThatHaveThem) {
  TMediaOptions options;
  EXPECT_EQ(options.SetOption("g", "12"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("b", "700000"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("ab", "64000"), TSetOptionResult::Set);
  // A known name with a value that does not parse gives InvalidValue, not Unknown.
  EXPECT_EQ(options.SetOption("g", "twelve"), TSetOptionResult::InvalidValue);
  EXPECT_EQ(options.SetOption("nosuchoption", "1"), TSetOptionResult::Unknown);
  // Only the names that were set are listed, in the order they were set: the failed "g" and
  // "nosuchoption" add nothing, and "g" appears once.
  EXPECT_EQ(options.OptionNames(), (std::vector<std::string>{"g", "b", "ab"}));

  auto video = encoderContext("mpeg4");
  auto audio = encoderContext("aac");
  // The flags choose which options apply to each context: video and encoding options for the video
  // encoder, audio and encoding options for the audio one.
  options.ApplyCodecOptions(video.get(), AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  options.ApplyCodecOptions(audio.get(), AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  EXPECT_EQ(video->gop_size, 12);
  EXPECT_EQ(video->bit_rate, 700000);
  // The video bit rate does not become the audio one, although both names now share a field.
  EXPECT_EQ(audio->bit_rate, 64000);
}

TEST(MediaOptionsTest, FormatScalerAndPrivateOptionsAreFoundWhereTheyLive) {
  TMediaOptions options;
  // The two encoders, a null third target and the mp4 muxer are where the private options below
  // are looked for.
  options.SetPrivateTargets(avcodec_find_encoder_by_name("libx264"), avcodec_find_encoder_by_name("aac"), nullptr,
                            av_guess_format("mp4", nullptr, nullptr));
  EXPECT_EQ(options.SetOption("packetsize", "2048"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("sws_flags", "lanczos"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("preset", "veryfast"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("aac_coder", "fast"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("movflags", "+faststart"), TSetOptionResult::Set);
  // A flag the muxer does not know makes the whole value invalid.
  EXPECT_EQ(options.SetOption("movflags", "+nosuchflag"), TSetOptionResult::InvalidValue);
  // An old name of a stored preset is translated first.
  EXPECT_EQ(options.SetOption("directpred", "3"), TSetOptionResult::Set);

  // The scaler option is kept as flag bits, with "lanczos" becoming SWS_LANCZOS.
  EXPECT_EQ(options.ScalerFlags(), SWS_LANCZOS);
  TDictionary format;
  // Only format options that carry the encoding flag are copied into the dictionary.
  options.FillFormatOptions(format, AV_OPT_FLAG_ENCODING_PARAM);
  EXPECT_STREQ(format.Get("packetsize"), "2048");
  TDictionary video, audio, muxer;
  options.FillEncoderPrivateOptions(AVMEDIA_TYPE_VIDEO, video);
  options.FillEncoderPrivateOptions(AVMEDIA_TYPE_AUDIO, audio);
  options.FillMuxerPrivateOptions(muxer);
  EXPECT_STREQ(video.Get("preset"), "veryfast");
  // The old name "directpred" is stored under libx264's "direct-pred".
  EXPECT_STREQ(video.Get("direct-pred"), "3");
  // Each private option goes only to the encoder that has it, so the audio encoder's aac_coder is
  // not among the video options.
  EXPECT_EQ(video.Get("aac_coder"), nullptr);
  EXPECT_STREQ(audio.Get("aac_coder"), "fast");
  EXPECT_STREQ(muxer.Get("movflags"), "+faststart");

  // The private options take effect when the encoder opens with them.
  auto encoder = encoderContext("aac");
  encoder->sample_rate = 48000;
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&encoder->ch_layout, 2);
  // The audio private dictionary goes to avcodec_open2, which applies it when the encoder opens.
  ASSERT_EQ(avcodec_open2(encoder.get(), encoder->codec, audio.Address()), 0);
  EXPECT_EQ(intOption(encoder->priv_data, "aac_coder"), 2);  // "fast"
}

// Today's presets name one stream kind with a suffix ("b:v=0" asks libvpx for constant quality
// without touching the audio bit rate) and tag streams for players that want one spelling.
TEST(MediaOptionsTest, ASuffixedNameReachesOnlyItsMediaTypeAndTagsAreSetOnEncoders) {
  TMediaOptions options;
  options.SetPrivateTargets(avcodec_find_encoder_by_name("libvpx-vp9"), avcodec_find_encoder_by_name("libopus"),
                            nullptr, av_guess_format("webm", nullptr, nullptr));
  EXPECT_EQ(options.SetOption("b", "128000"), TSetOptionResult::Set);
  // The suffix limits the value to video, where it replaces the unsuffixed 128000 set just before.
  EXPECT_EQ(options.SetOption("b:v", "0"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("crf:v", "32"), TSetOptionResult::Set);
  EXPECT_EQ(options.SetOption("row-mt:v", "1"), TSetOptionResult::Set);
  // A private option of the other type's encoder is not looked for.
  EXPECT_EQ(options.SetOption("vbr:v", "on"), TSetOptionResult::Unknown);
  // g is not an audio option, so the name is refused as Unknown before its bad value is ever
  // parsed.
  EXPECT_EQ(options.SetOption("g:a", "twelve"), TSetOptionResult::Unknown);
  EXPECT_EQ(options.SetOption("tag:v", "hvc1"), TSetOptionResult::Set);
  // A tag must fit four characters, so "toolong" is refused.
  EXPECT_EQ(options.SetOption("tag:a", "toolong"), TSetOptionResult::InvalidValue);

  auto video = encoderContext("libvpx-vp9");
  auto audio = encoderContext("libopus");
  options.ApplyCodecOptions(video.get(), AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  options.ApplyCodecOptions(audio.get(), AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  EXPECT_EQ(video->bit_rate, 0);
  EXPECT_EQ(audio->bit_rate, 0) << "b without a suffix is the video rate only, as before";
  // MKTAG packs the four characters into the integer codec tag.
  EXPECT_EQ(video->codec_tag, MKTAG('h', 'v', 'c', '1'));
  // The audio tag was refused above, so the audio encoder is left untagged.
  EXPECT_EQ(audio->codec_tag, 0u);
  TDictionary videoPrivate, audioPrivate;
  options.FillEncoderPrivateOptions(AVMEDIA_TYPE_VIDEO, videoPrivate);
  options.FillEncoderPrivateOptions(AVMEDIA_TYPE_AUDIO, audioPrivate);
  EXPECT_STREQ(videoPrivate.Get("crf"), "32");
  EXPECT_STREQ(videoPrivate.Get("row-mt"), "1");
  // Every audio-suffixed option was refused, so the audio encoder gets no private options.
  EXPECT_EQ(audioPrivate.Count(), 0);

  // A decoder is not tagged.
  auto decoder = encoderContext("libvpx-vp9");
  // The decoding flag in place of the encoding one means the tag is not applied.
  options.ApplyCodecOptions(decoder.get(), AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
  EXPECT_EQ(decoder->codec_tag, 0u);

  // With its suffix the shared name is the audio rate, and only that.
  TMediaOptions audioRate;
  EXPECT_EQ(audioRate.SetOption("b:a", "96000"), TSetOptionResult::Set);
  auto mpeg4 = encoderContext("mpeg4");
  // The default is read before the options are applied, so the check below shows that b:a left the
  // video rate alone.
  const int64_t videoDefault = mpeg4->bit_rate;
  audioRate.ApplyCodecOptions(audio.get(), AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  audioRate.ApplyCodecOptions(mpeg4.get(), AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
  EXPECT_EQ(audio->bit_rate, 96000);
  EXPECT_EQ(mpeg4->bit_rate, videoDefault);
}
