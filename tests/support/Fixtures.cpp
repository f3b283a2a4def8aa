#include "support/Fixtures.h"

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
  std::snprintf(tag, sizeof tag, "%016zx", std::hash<std::string>()(script));
  const fs::path home = fs::path(VELOCAST_FIXTURE_DIR) / folder;
  const fs::path file = home / tag / name;
  if (fs::exists(file)) return file.string();
  fs::create_directories(file.parent_path());
  // Made in a private folder and renamed into place, so test programs running side by side never
  // read half a file.
  std::string work = (home / "work.XXXXXX").string();
  if (!mkdtemp(work.data())) throw std::runtime_error("mkdtemp failed in " + home.string());
  const std::string out = work + "/" + name;
  std::string output;
  if (RunCommand("cd " + ShellQuoted(work) + " && OUT=" + ShellQuoted(out) + " && { " + script + "; } 2>&1", &output) != 0 ||
      !fs::exists(out)) {
    fs::remove_all(work);
    throw std::runtime_error("cannot make fixture " + name + ": " + script + "\n" + output);
  }
  std::error_code ec;
  fs::rename(out, file, ec);  // another process may have been first: its file is as good
  fs::remove_all(work);
  return file.string();
}

std::string FfmpegFixture(const std::string& folder, const std::string& name, const std::string& arguments) {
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

}  // namespace vc::test
