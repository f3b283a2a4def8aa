// velocast-dvdscan PATH: lists the titles of the DVD at PATH on standard output as the programs
// read them (media/DvdTitleLines.h). The programs run it for every title listing, so that a
// damaged disc that crashes or hangs the DVD libraries takes down only this process.
// Exit status: 0 listed, 1 the DVD can not be opened (the reason is on standard error), 2 usage.
#include <cstdio>
#include <exception>
#include <string>

#include "base/Errors.h"
#include "media/DvdTitleLines.h"
#include "media/DvdTitleScan.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: velocast-dvdscan PATH\n");
    return 2;
  }
  // The library's reasons for refusing a disc reach the user through our standard error.
  av_log_set_level(AV_LOG_ERROR);
  std::string text;
  try {
    text = vc::media::DvdTitleLines(vc::media::ScanDvdTitles(argv[1]));
  } catch (const vc::base::EVelocastError&) {
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dvd: %s: %s\n", argv[1], e.what());
    return 1;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) return 3;
  return 0;
}
