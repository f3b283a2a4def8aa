#include "support/BroadcastFixtures.h"

#include "support/Fixtures.h"

namespace vc::test {

namespace {

// ffmpeg inputs 0 (pictures of size at rate, grey with a one-picture white flash) and 1 (48 kHz
// silence with a 10 ms 1 kHz click), flashes and clicks at kFirstFlashSeconds and every second after.
std::string flashAndClickInputs(const std::string& size, int rate) {
  const std::string every = "mod(t-0.52+0.001\\,1)";  // s since the last flash; the 1 ms puts it on a picture
  return "-f lavfi -i \"color=c=0x202020:s=" + size + ":r=" + std::to_string(rate) +
         ",drawbox=c=white:t=fill:enable='lt(" + every + "\\," + std::to_string(1.0 / rate) + ")*gte(t\\,0.5)'\" " +
         "-f lavfi -i \"aevalsrc=0.8*sin(2*PI*1000*t)*lt(mod(t-0.52\\,1)\\,0.01)*gte(t\\,0.5):s=48000\" ";
}

}  // namespace

std::string InterlacedBroadcast(bool topFirst) {
  // Two 50 Hz pictures woven into one, top or bottom field from the earlier of them.
  const std::string order = topFirst ? "interleave_top,setfield=tff" : "interleave_bottom,setfield=bff";
  return FfmpegFixture("broadcast", topFirst ? "tff.ts" : "bff.ts",
                       "-f lavfi -i testsrc2=size=720x576:rate=50 -f lavfi -i sine=frequency=440:sample_rate=48000 "
                       "-t 2 -vf tinterlace=mode=" + order + " -c:v mpeg2video -flags +ilme+ildct -top " +
                           (topFirst ? "1" : "0") + " -b:v 8M -c:a mp2 -f mpegts");
}

std::string InterlacedAfterProgressive() {
  // testsrc, unlike testsrc2, moves in a way idet reads as progressive. Transport streams join
  // end to end; the second starts where the first ends.
  return CachedFixture(
      "broadcast", "mixed.ts",
      std::string(kFfmpeg) + "-f lavfi -i testsrc=size=720x576:rate=25 -t 1 -c:v mpeg2video -b:v 8M -f mpegts p.ts && " +
          kFfmpeg + "-f lavfi -i testsrc2=size=720x576:rate=50 -t 2 -vf tinterlace=mode=interleave_top,setfield=tff "
          "-c:v mpeg2video -flags +ilme+ildct -top 1 -b:v 8M -output_ts_offset 1 -f mpegts i.ts && "
          "cat p.ts i.ts > \"$OUT\"");
}

std::string LateVideoBroadcast() {
  // trim keeps the pictures' times: the first one is at 0.4 s, the sound's at 0.
  return FfmpegFixture("broadcast", "late-video.ts",
                       flashAndClickInputs("320x240", 25) +
                           "-filter_complex '[0:v]trim=start=0.4[v]' -map '[v]' -map 1:a -t 5 -c:v mpeg2video "
                           "-b:v 2M -c:a mp2 -f mpegts");
}

std::string LateVideoPhoneClip() {
  // Pictures 1, 6, 11... go; the flashes (13, 38, 63...) stay. The muxer keeps the gaps.
  return FfmpegFixture("broadcast", "late-vfr.mp4",
                       flashAndClickInputs("320x240", 25) +
                           "-filter_complex \"[0:v]select='not(eq(mod(n\\,5)\\,1))',trim=start=0.4[v]\" -map '[v]' "
                           "-map 1:a -t 5 -fps_mode passthrough -c:v libx264 -c:a aac");
}

std::string FlashClickDvd() {
  const char* xml =
      "<dvdauthor><vmgm><menus><video format=\"pal\" /></menus></vmgm><titleset><titles><video format=\"pal\" aspect=\"4:3\" />"
      "<audio format=\"ac3\" lang=\"en\" /><pgc><vob file=\"t1.mpg\" chapters=\"0,2.8,5.2\" /></pgc>"
      "</titles></titleset></dvdauthor>";
  return CachedFixture("broadcast", "DVD",
                       std::string(kFfmpeg) + flashAndClickInputs("720x576", 25) +
                           "-t 8 -target pal-dvd -aspect 4:3 -g 10 -sc_threshold 1000000000 t1.mpg && "
                           "printf '%s' '" + xml + "' > dvd.xml && "
                           "VIDEO_FORMAT=PAL dvdauthor -o \"$OUT\" -x dvd.xml > dvdauthor.log 2>&1");
}

}  // namespace vc::test
