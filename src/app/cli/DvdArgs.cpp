#include "app/cli/DvdArgs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/Format.h"
#include "media/DvdNav.h"
#include "media/DvdTitleUrl.h"

namespace vc::cli {

TDvdArg TakeDvdOption(const TArgs& args, size_t& i, TDvdRequest& request) {
  const std::string& a = args[i];
  if (a != "--dvd" && a != "--title" && a != "--angle" && a != "--chapters") return TDvdArg::None;
  if (i + 1 >= args.size()) {
    std::fprintf(stderr, "%s needs a value\n", a.c_str());
    return TDvdArg::Invalid;
  }
  const std::string& text = args[++i];
  if (a == "--dvd") {
    request.Dvd = text;
  } else if (a == "--title" || a == "--angle") {
    int32_t n = 0;
    if (!base::TryParseInt32(text, n) || n < 1) {
      std::fprintf(stderr, "%s takes a number from 1, not '%s'\n", a.c_str(), text.c_str());
      return TDvdArg::Invalid;
    }
    (a == "--title" ? request.Title : request.Angle) = n;
  } else {
    const auto dash = text.find('-');
    int32_t first = 0;
    int32_t last = 0;
    if (!base::TryParseInt32(text.substr(0, dash), first) ||
        !base::TryParseInt32(dash == std::string::npos ? text : text.substr(dash + 1), last) || first < 1 ||
        last < first) {
      std::fprintf(stderr, "--chapters takes A-B (or A), not '%s'\n", text.c_str());
      return TDvdArg::Invalid;
    }
    request.FirstChapter = first;
    request.LastChapter = last;
  }
  return TDvdArg::Taken;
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
  choice.Title = title->Number;
  choice.FirstChapter = request.FirstChapter ? request.FirstChapter : 1;
  choice.LastChapter = request.LastChapter ? request.LastChapter : chapters;
  choice.Angle = request.Angle;
  if (choice.LastChapter > chapters || request.Angle > std::max(1, title->AngleCount)) {
    std::fprintf(stderr, "Title %d has %d chapters and %d angles.\n", title->Number, chapters, title->AngleCount);
    return std::nullopt;
  }
  return choice;
}

std::string OpenDvdTitle(const TDvdChoice& choice) {
  return media::OpenDvdTitleUrl(choice.Source.Path, choice.Title, choice.Angle, choice.FirstChapter,
                                choice.LastChapter);
}

}  // namespace vc::cli
