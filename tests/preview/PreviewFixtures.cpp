/*
 * Builds the preview tests' media files by handing shell scripts to CachedFixture. The scripts
 * call the ffmpeg program, and spumux for the DVD subpicture. Each accessor keeps its path in a
 * function-local static, so its script is handed over at most once per process. The numbered clip
 * paints each frame's index into its colour, and FrameNumber reads that index back from a decoded
 * BGRA picture. TPreviewRig attaches two null renderers to a media graph and gives the graph to
 * the player, activating the graph only after a successful open. SamplesOfLastSegment and
 * EndedStream read the entry log a null renderer keeps.
 */
#include "PreviewFixtures.h"

#include <cmath>

#include "preview/FFPushSource.h"
#include "support/Fixtures.h"

namespace vc::test {

using namespace vc::preview;

namespace {

// Shared ffmpeg input: 4 s of 160x120 at 25 fps (100 frames), turned into rgb24 so geq can set red
// to 25 times the last digit of the frame index N and green to 25 times its tens; frame 37 gets
// red 175 and green 75. The commas inside the geq expressions are escaped so the filter chain does
// not split there, and the trailing space lets the next option follow directly.
constexpr const char* kNumbered =
    "-f lavfi -i \"color=c=black:s=160x120:r=25:d=4,format=rgb24,"
    "geq=r='25*mod(N\\,10)':g='25*trunc(N/10)':b=128\" ";

// Runs script (a shell text using $OUT for the file to write) once per build folder.
std::string make(const std::string& name, const std::string& script) { return CachedFixture("preview", name, script); }

}  // namespace

const std::string& NumberedClip() {
  // The mono sine is made stereo with -ac 2. -g 25 puts a key frame every second and -bf 2 allows
  // B-frames, so decode order differs from display order. -shortest ends the file with the shorter
  // stream.
  static const std::string file = make(
      "numbered.mp4", std::string(kFfmpeg) + kNumbered +
                          "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 -ac 2 "
                          "-c:v libx264 -g 25 -bf 2 -pix_fmt yuv420p -c:a aac -shortest \"$OUT\"");
  return file;
}

const std::string& SurroundWav() {
  // The pan filter copies the single sine channel into all six 5.1 outputs, and pcm_f32le stores
  // the samples as 32-bit float.
  static const std::string file =
      make("surround.wav", std::string(kFfmpeg) +
                               "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 "
                               "-af \"pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0\" -c:a pcm_f32le \"$OUT\"");
  return file;
}

const std::string& RawH264() {
  static const std::string file =
      make("raw.h264", std::string(kFfmpeg) + kNumbered + "-t 2 -c:v libx264 -bf 0 -pix_fmt yuv420p -f h264 \"$OUT\"");
  return file;
}

const std::string& TextSubtitleClip() {
  static const std::string file = make(
      "textsub.mkv",
      "printf '1\\n00:00:00,500 --> 00:00:01,500\\nHello\\n' > s.srt && " + std::string(kFfmpeg) + kNumbered +
          "-i s.srt -t 2 -map 0:v -map 1:s -c:v libx264 -pix_fmt yuv420p -c:s srt \"$OUT\"");
  return file;
}

const std::string& BitmapSubtitleClip() {
  static const std::string file = make(
      "dvdsub.mpg",
      std::string(kFfmpeg) +
          "-f lavfi -i \"color=c=0x404040:s=160x120:r=25:d=4\" -c:v mpeg2video -f dvd v.mpg && " + kFfmpeg +
          "-f lavfi -i color=c=white:s=60x20:d=1 -frames:v 1 -pix_fmt pal8 sub.png && "
          "printf '<subpictures><stream><spu start=\"00:00:01.00\" end=\"00:00:02.00\" image=\"sub.png\" "
          "xoffset=\"50\" yoffset=\"50\"/></stream></subpictures>' > s.xml && "
          "spumux -m dvd s.xml < v.mpg > \"$OUT\"");
  return file;
}

const std::string& InterlacedClip(bool bottomFirst) {
  // Makes one field order's file. setfield tags the test pictures, and +ildct+ilme with -top makes
  // the encoder code them as interlaced with the given first field.
  auto make_ = [](const char* field, const char* top) {
    return make(std::string(field) + ".mpg", std::string(kFfmpeg) + "-f lavfi -i \"testsrc=s=160x120:r=25:d=1,setfield=" +
                                                 field + "\" -c:v mpeg2video -flags +ildct+ilme -top " + top + " \"$OUT\"");
  };
  // Both statics are initialised on the first call, so both files are made then, whichever order
  // was asked for.
  static const std::string bottom = make_("bff", "0");
  static const std::string top = make_("tff", "1");
  return bottomFirst ? bottom : top;
}

const std::string& TwoAudioClip() {
  static const std::string file = make(
      "twoaudio.mkv", std::string(kFfmpeg) + kNumbered +
                          "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
                          "-f lavfi -i sine=frequency=880:sample_rate=22050:duration=4 "
                          "-map 0:v -map 1:a -map 2:a -ac:a:0 2 -ac:a:1 1 -c:v libx264 -g 25 -pix_fmt yuv420p "
                          "-c:a aac \"$OUT\"");
  return file;
}

const std::string& NumberedProgramStream() {
  static const std::string file = make(
      "numbered.mpg", std::string(kFfmpeg) + kNumbered +
                          "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 "
                          "-c:v mpeg2video -q:v 2 -g 12 -bf 2 -c:a mp2 -f mpeg \"$OUT\"");
  return file;
}

int FrameNumber(const uint8_t* bgra, int width, int height) {
  // Points at the centre pixel, row height/2 and column width/2, four bytes per pixel. For 160x120
  // that is byte (60*160+80)*4 = 38720.
  const uint8_t* p = bgra + (static_cast<size_t>(height / 2) * width + width / 2) * 4;
  // In BGRA, p[2] is red and p[1] is green. Rounding each over 25 absorbs drift from lossy coding:
  // red 172 and green 77 give 7 + 10*3 = 37.
  return static_cast<int>(std::lround(p[2] / 25.0)) + 10 * static_cast<int>(std::lround(p[1] / 25.0));
}

// Only the video renderer gets keepVideoData; both renderers get the same paced flag.
TPreviewRig::TPreviewRig(bool paced, bool keepVideoData)
    : Video(std::make_shared<TNullRenderer>(TMajorType::Video, paced, keepVideoData)),
      Sound(std::make_shared<TNullRenderer>(TMajorType::Audio, paced)) {
  // Both renderers are set before the player is given the graph, so the graph already has them
  // when a file is opened.
  Graph.SetVideoRenderer(Video);
  Graph.SetSoundRenderer(Sound);
  Player.SetFilterGraph(&Graph);
}

// The graph is made inactive before any member is destroyed. Members are then destroyed in reverse
// order: Player, Graph, then the renderers.
TPreviewRig::~TPreviewRig() { Graph.SetActive(false); }

bool TPreviewRig::Open(const std::string& file) {
  // On a failed open the graph stays inactive and false is returned.
  if (!Player.OpenFile(file)) return false;
  Graph.SetActive(true);
  return true;
}

std::vector<TRendererEntry> SamplesOfLastSegment(const std::vector<TRendererEntry>& log) {
  std::vector<TRendererEntry> samples;
  for (const TRendererEntry& entry : log) {
    // A new-segment entry drops the samples gathered so far, so only the samples after the last
    // one remain. An empty log, or one whose last new segment has no samples after it, yields an
    // empty vector.
    if (entry.Kind == TRendererEntry::TKind::NewSegment) samples.clear();
    if (entry.Kind == TRendererEntry::TKind::Sample) samples.push_back(entry);
  }
  return samples;
}

bool EndedStream(const std::vector<TRendererEntry>& log) {
  // An empty log counts as not ended.
  return !log.empty() && log.back().Kind == TRendererEntry::TKind::EndOfStream;
}

}  // namespace vc::test
