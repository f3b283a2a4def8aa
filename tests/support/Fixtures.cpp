/*
 * Makes test media by running shell recipes once and keeping the result under
 * VELOCAST_FIXTURE_DIR, in a folder named from a hash of the recipe's text. CachedFixture does all
 * the work, and FfmpegFixture only adds the ffmpeg prefix and the output name to it. Each named
 * clip keeps its path in a function-local static, so its recipe is run at most once per process
 * and is skipped entirely once the file exists on disk. A process-wide lock keeps makes within one
 * process in sequence, while separate processes rely on private work folders and a rename.
 */
#include "support/Fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "support/TestSupport.h"

namespace vc::test {

namespace fs = std::filesystem;

std::string CachedFixture(const std::string& folder, const std::string& name, const std::string& script) {
  // Recursive: a recipe may ask for another fixture while it is being written.
  static std::recursive_mutex mutex;
  std::lock_guard lock(mutex);
  char tag[32];
  // The hash of the script is written as 16 zero-padded hex digits, so an edited recipe lands in a
  // new folder.
  std::snprintf(tag, sizeof tag, "%016zx", std::hash<std::string>()(script));
  const fs::path home = fs::path(VELOCAST_FIXTURE_DIR) / folder;
  const fs::path file = home / tag / name;
  // An existing file is returned as it is, without running the script.
  if (fs::exists(file)) return file.string();
  fs::create_directories(file.parent_path());
  // Made in a private folder and renamed into place, so test programs running side by side never
  // read half a file.
  std::string work = (home / "work.XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and so needs a writable buffer. The folder sits inside
  // home, so the rename below stays on one filesystem.
  if (!mkdtemp(work.data())) throw std::runtime_error("mkdtemp failed in " + home.string());
  const std::string out = work + "/" + name;
  std::string output;
  // The braces send the standard error of every command in the script into output. The shell
  // expands "$OUT" inside the script's own text. The make counts as failed when the script exits
  // non-zero or writes no file at out.
  if (RunCommand("cd " + ShellQuoted(work) + " && OUT=" + ShellQuoted(out) + " && { " + script + "; } 2>&1", &output) != 0 ||
      !fs::exists(out)) {
    fs::remove_all(work);
    throw std::runtime_error("cannot make fixture " + name + ": " + script + "\n" + output);
  }
  std::error_code ec;
  // The error_code form does not throw when the rename fails; the path is returned either way.
  fs::rename(out, file, ec);  // another process may have been first: its file is as good
  fs::remove_all(work);
  return file.string();
}

std::string FfmpegFixture(const std::string& folder, const std::string& name, const std::string& arguments) {
  // $OUT sits in double quotes, so the shell expands it and keeps a path with spaces as one word.
  return CachedFixture(folder, name, std::string(kFfmpeg) + arguments + " \"$OUT\"");
}

const std::string& SmallClip() {
  static const std::string clip =
      FfmpegFixture("clips", "clip.mkv",
                    "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
                    "-t 3 -c:v mpeg4 -c:a mp2");
  return clip;
}

const std::string& SparseKeyFrameClip() {
  static const std::string clip =
      FfmpegFixture("clips", "sparse-keys.mkv",
                    "-f lavfi -i testsrc=size=160x120:rate=25 -t 6 -c:v libx264 -preset ultrafast -bf 0 -g 125 "
                    "-keyint_min 125 -sc_threshold 0 -pix_fmt yuv420p");
  return clip;
}

const std::string& MislabelledAudio() {
  // The MP3 data is read as raw samples so that the stream has a rate, which the muxer needs.
  static const std::string file = CachedFixture(
      "clips", "mislabelled.mkv",
      std::string(kFfmpeg) + "-f lavfi -i sine=frequency=440:duration=4 -c:a libmp3lame -f mp3 tone.mp3 && " +
          kFfmpeg + "-f s16le -ar 44100 -ac 1 -c:a ac3 -i tone.mp3 -c:a copy -f matroska \"$OUT\"");
  return file;
}

const std::string& LogoPicture() {
  static const std::string logo =
      FfmpegFixture("clips", "logo.png",
                    "-f lavfi -i 'color=c=red:s=16x12,drawbox=x=8:y=0:w=8:h=12:color=blue:t=fill' -frames:v 1 -f image2");
  return logo;
}

const std::string& PortraitPhoneClip() {
  // This ffmpeg (5.1) writes a display matrix only when it copies a stream: the "rotate" tag
  // given then becomes the matrix.
  static const std::string clip = CachedFixture(
      "clips", "portrait.mp4",
      std::string(kFfmpeg) +
          "-f lavfi -i 'color=c=0x303030:s=320x180:r=30,drawbox=x=0:y=0:w=40:h=40:color=white:t=fill' "
          "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 -vf \"select='not(eq(mod(n,5),4))'\" -fps_mode vfr "
          "-c:v libx264 -pix_fmt yuv420p -c:a aac sideways.mp4 && " +
          kFfmpeg + "-i sideways.mp4 -c copy -metadata:s:v:0 rotate=90 \"$OUT\"");
  return clip;
}

std::string SizedClip(int width, int height) {
  // For example, 100x60 gives a 15-pixel mark.
  const int mark = std::min(width, height) / 4;
  // The size is part of the name, so each size is cached as its own file.
  return FfmpegFixture("clips", "sized-" + std::to_string(width) + "x" + std::to_string(height) + ".mkv",
                       "-f lavfi -i 'color=c=0x303030:s=" + std::to_string(width) + "x" + std::to_string(height) +
                           ":r=25,setsar=1,drawbox=x=0:y=0:w=" + std::to_string(mark) + ":h=" + std::to_string(mark) +
                           ":color=white:t=fill' -f lavfi -i sine=frequency=440:sample_rate=48000 -t 1 -c:v ffv1 "
                           "-c:a pcm_s16le -f matroska");
}

const std::string& MultiTrackClip() {
  // The printf texts hold real newlines from the C++ literal. Input 4, chapters.txt, supplies both
  // the file's title and its chapters, while inputs 0 to 3 are mapped as streams.
  static const std::string file = CachedFixture(
      "clips", "tracks.mkv",
      "printf '1\n00:00:00,500 --> 00:00:02,500\nHello there\n\n2\n00:00:03,000 --> 00:00:04,500\nSecond line\n' "
      "> subs.srt && "
      "printf ';FFMETADATA1\ntitle=Tracks\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=One\n"
      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=5000\ntitle=Two\n' > chapters.txt && " +
          std::string(kFfmpeg) +
          "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
          "-f lavfi -i sine=frequency=880:sample_rate=44100 -i subs.srt -i chapters.txt -t 5 "
          "-map 0:v -map 1:a -map 2:a -map 3:s -map_metadata 4 -map_chapters 4 "
          "-c:v libx264 -preset ultrafast -c:a:0 ac3 -ac:a:0 6 -c:a:1 aac -ac:a:1 2 -c:s srt "
          "-metadata:s:a:0 language=ger -metadata:s:a:0 title=Surround -metadata:s:a:1 language=eng "
          "-metadata:s:a:1 title=Stereo -metadata:s:s:0 language=fra "
          "-disposition:a:0 default -disposition:a:1 0 \"$OUT\"");
  return file;
}

}  // namespace vc::test
