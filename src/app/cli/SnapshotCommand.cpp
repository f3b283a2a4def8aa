// velocast-cli snapshot: pictures of a source as the preview shows them, written as PNG files.
#include <cstdio>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "app/cli/DvdArgs.h"
#include "base/Format.h"
#include "media/PngFile.h"
#include "preview/PictureGrab.h"

namespace vc::cli {

namespace {
// Printed on any misuse; it shows both forms, for a source file and for a DVD title.
const char* kSnapshotUsage =
    "Usage: velocast-cli snapshot SOURCE --at SEC [-o FILE.png] [--filters TEXT] [--frames N]\n"
    "       velocast-cli snapshot --dvd PATH --title N [--chapters A-B] [--angle K] --at SEC [options]\n";

// FILE.png for one picture; FILE-1.png, FILE-2.png, ... for several.
std::string pictureName(const std::string& target, int index, int count) {
  // A single requested picture keeps the target name exactly as given.
  if (count == 1) return target;
  const auto dot = target.find_last_of('.');
  const auto slash = target.find_last_of('/');
  // A dot counts as an extension only after the last slash: with index 1 and count 3,
  // "out/shot.png" gives "out/shot-2.png", while "dir.v/shot" gives "dir.v/shot-2.png".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? target.substr(0, dot) : target;
  return base::Format("%s-%d%s", stem.c_str(), index + 1, hasExtension ? target.substr(dot).c_str() : ".png");
}
}  // namespace

int cmdSnapshot(const TArgs& args) {
  preview::TGrabRequest request;
  std::string target = "snapshot.png";
  TDvdRequest dvd;
  bool haveAt = false;
  TCommandLine line;
  line.Usage = kSnapshotUsage;
  line.Options = {
      {{"--at"}, "SEC", "the time of the (first) picture, in seconds",
       [&, fill = FillSeconds(request.At)](const std::string& name, const std::string& value) {
         // haveAt holds the result of the last --at's fill, so an --at value it rejects counts as
         // no --at at all.
         haveAt = fill(name, value);
         return haveAt;
       }},
      {{"-o", "--output"}, "FILE.png", "the picture file (snapshot.png); FILE-1.png ... for several",
       FillText(target)},
      {{"--filters"}, "TEXT", "video filter text applied as the preview applies it", FillText(request.VideoFilters)},
      {{"--frames"}, "N", "the number of pictures, from 1 (1)",
       FillNumber(request.Count, 1, INT32_MAX, "a count from 1")},
  };
  // The DVD options are appended after the snapshot's own options and fill dvd.
  for (TCliOption& option : DvdOptions(dvd)) line.Options.push_back(std::move(option));
  line.Word = TakeOneWord(request.Source, [](const std::string&) { std::fputs(kSnapshotUsage, stderr); });
  if (const auto status = ReadCommandLine(args, line)) return *status;
  // Exactly one of a source file and --dvd must be given (an empty source together with no DVD, or
  // a source together with a DVD, both fail), a DVD needs a nonzero title, and --at is required;
  // otherwise usage goes to stderr with status 2.
  if (request.Source.empty() == !dvd.Given() || (dvd.Given() && dvd.Title == 0) || !haveAt) {
    std::fputs(kSnapshotUsage, stderr);
    return 2;
  }
  // The title's chapter range is read through a stream of this process, as a conversion reads it;
  // times count from the start of the range's program stream.
  std::string shownName = request.Source;
  // shownName keeps a readable name for messages, because request.Source is replaced by the
  // title's stream.
  if (dvd.Given()) {
    const auto choice = ChooseDvdTitle(dvd);
    if (!choice) return 1;
    request.Source = tasks::OpenDvdTitleStream(*choice);
    shownName = base::Format("Title %d (chapters %d-%d) of %s", choice->Title.Number, choice->FirstChapter,
                             choice->LastChapter, dvd.Dvd.c_str());
  }
  const auto pictures = preview::GrabPictures(request);
  if (pictures.empty()) {
    std::fprintf(stderr, "%s has no picture at or after %.3f s\n", shownName.c_str(), request.At);
    return 1;
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& p = pictures[i];
    // Numbering follows the requested count, not the number of pictures found, so a request for
    // several pictures is numbered even if only one comes back.
    const std::string name = pictureName(target, static_cast<int>(i), request.Count);
    media::WriteBgraPng(name, p.Pixels.data(), p.Width, p.Height);
    // One tab-separated line per picture on stdout: the file name, its time in seconds and its
    // size.
    std::printf("%s\t%.3f\t%dx%d\n", name.c_str(), p.Time, p.Width, p.Height);
  }
  return 0;
}

}  // namespace vc::cli
