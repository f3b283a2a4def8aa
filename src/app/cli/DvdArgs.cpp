/*
 * Turns the DVD options into a TDvdRequest, then checks that request against the disc to make a
 * TDvdChoice. DvdOptions only fills fields, with number ranges checked by their takers.
 * ChooseDvdTitle opens the path, finds the title by its number, fills in the chapter defaults and
 * tests chapters and angle. Every failure is reported on stderr before nothing is returned.
 */
#include "app/cli/DvdArgs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/Format.h"
#include "media/DvdNav.h"

namespace vc::cli {

namespace {

// "--chapters A-B" or "--chapters A".
bool takeChapters(const std::string& text, TDvdRequest& request) {
  // "3-7" gives chapters 3 to 7. "4" has no dash, so both ends parse the whole text and give 4 to
  // 4.
  const auto dash = text.find('-');
  int32_t first = 0;
  int32_t last = 0;
  if (!base::TryParseInt32(text.substr(0, dash), first) ||
      !base::TryParseInt32(dash == std::string::npos ? text : text.substr(dash + 1), last) || first < 1 ||
      last < first) {
    std::fprintf(stderr, "--chapters takes A-B (or A), not '%s'\n", text.c_str());
    return false;
  }
  request.FirstChapter = first;
  request.LastChapter = last;
  return true;
}

}  // namespace

std::vector<TCliOption> DvdOptions(TDvdRequest& request) {
  return {
      {{"--dvd"}, "PATH", "a DVD: a drive's mount point, a VIDEO_TS folder or an ISO image", FillText(request.Dvd)},
      {{"--title"}, "N", "the DVD title, from 1", FillNumber(request.Title, 1, INT32_MAX, "a number from 1")},
      {{"--chapters"}, "A-B", "the title's chapters A to B (or A alone); all when not given",
       [&](const std::string&, const std::string& value) { return takeChapters(value, request); }},
      {{"--angle"}, "K", "the camera angle, from 1 (1)", FillNumber(request.Angle, 1, INT32_MAX, "a number from 1")},
  };
}

std::optional<TDvdChoice> ChooseDvdTitle(const TDvdRequest& request) {
  const auto source = media::DvdSourceFromPath(request.Dvd);
  if (!source) {
    std::fprintf(stderr, "%s holds no DVD-Video (a VIDEO_TS folder or an ISO image).\n", request.Dvd.c_str());
    return std::nullopt;
  }
  std::vector<media::TDvdTitle> titles = media::ListDvdTitles(source->Path);
  const auto title = std::find_if(titles.begin(), titles.end(),
                                  [&](const media::TDvdTitle& t) { return t.Number == request.Title; });
  if (title == titles.end()) {
    std::fprintf(stderr, "Title %d is not on %s; 'velocast-cli dvd %s' lists the titles.\n", request.Title,
                 request.Dvd.c_str(), request.Dvd.c_str());
    return std::nullopt;
  }
  const int chapters = static_cast<int>(title->Chapters.size());
  TDvdChoice choice;
  choice.Source = *source;
  choice.Title = *title;
  // A chapter of 0 means the title's own bound. With --chapters unset, a 12-chapter title gives
  // chapters 1 to 12.
  choice.FirstChapter = request.FirstChapter ? request.FirstChapter : 1;
  choice.LastChapter = request.LastChapter ? request.LastChapter : chapters;
  choice.Angle = request.Angle;
  // The first chapter needs no test of its own, because it lies between 1 and a last chapter that
  // must fit the title. max(1, ...) lets a title reporting 0 angles still accept angle 1.
  if (choice.LastChapter > chapters || request.Angle > std::max(1, title->AngleCount)) {
    std::fprintf(stderr, "Title %d has %d chapters and %d angles.\n", title->Number, chapters, title->AngleCount);
    return std::nullopt;
  }
  return choice;
}

}  // namespace vc::cli
