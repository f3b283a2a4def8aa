/*
 * Builds four small Matroska test sources from the ffmpeg program's lavfi generators. Each is
 * built once per process. Each function holds the path that FfmpegFixture or CachedFixture returns
 * in a function-local static, so later calls return the same string without running anything
 * again. Only the chaptered clip goes through CachedFixture with a whole shell command. That
 * command first writes an SRT file and an FFMETADATA chapter file, then passes them to ffmpeg as
 * inputs 2 and 3.
 */
#include "support/ModernFixtures.h"

#include "support/Fixtures.h"

namespace vc::test {

const std::string& DeepColourClip() {
  // yuv420p10le stores 10-bit samples, and the lossless ffv1 codec keeps that depth in the file.
  static const std::string clip = FfmpegFixture(
      "modern", "deep.mkv",
      "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 "
      "-ac 2 -c:v ffv1 -pix_fmt yuv420p10le -c:a pcm_s16le -f matroska");
  return clip;
}

const std::string& StillClip() {
  // trim=end_frame=1 keeps only the first picture, and loop=-1 with size=1 repeats it without end.
  // -t 2 then cuts the output at 2 s, which is 50 identical pictures at 25 fps.
  static const std::string clip =
      FfmpegFixture("modern", "still.mkv",
                    "-f lavfi -i testsrc2=size=160x120:rate=25 -vf 'trim=end_frame=1,loop=loop=-1:size=1' -t 2 "
                    "-c:v ffv1 -pix_fmt yuv420p -f matroska");
  return clip;
}

const std::string& NoisyClip() {
  // allf=t makes the noise temporal, so it changes in every picture.
  static const std::string clip =
      FfmpegFixture("modern", "noisy.mkv",
                    "-f lavfi -i testsrc2=size=160x120:rate=25 -vf noise=alls=20:allf=t -t 2 "
                    "-c:v ffv1 -pix_fmt yuv420p -f matroska");
  return clip;
}

const std::string& ChapteredClip() {
  // The SRT cues run 0.5–1.5 s and 2–3 s. The chapter times are in 1/1000 units, so 0–1500 and
  // 1500–3000 ms. -map 0/1/2 keep video, tone and subtitles, and -map_chapters 3 takes the
  // chapters from the metadata input.
  static const std::string clip = CachedFixture(
      "modern", "chaptered.mkv",
      "printf '1\\n00:00:00,500 --> 00:00:01,500\\nHello\\n\\n2\\n00:00:02,000 --> 00:00:03,000\\nWorld\\n' > s.srt && "
      "printf ';FFMETADATA1\\n[CHAPTER]\\nTIMEBASE=1/1000\\nSTART=0\\nEND=1500\\ntitle=One\\n"
      "[CHAPTER]\\nTIMEBASE=1/1000\\nSTART=1500\\nEND=3000\\ntitle=Two\\n' > chapters.txt && " +
          std::string(kFfmpeg) +
          "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 "
          "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -i s.srt -i chapters.txt "
          "-map 0 -map 1 -map 2 -map_chapters 3 -c:v libx264 -preset ultrafast -c:a aac -ac 2 -c:s srt "
          "-f matroska \"$OUT\"");
  return clip;
}

}  // namespace vc::test
