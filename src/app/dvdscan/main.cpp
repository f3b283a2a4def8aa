// velocast-dvdscan PATH: lists the titles of the DVD at PATH on standard output as the programs
// read them (media/DvdTitleLines.h). The programs run it for every title listing, so that a
// damaged disc that crashes or hangs the DVD libraries takes down only this process.
// Exit status: 0 listed, 1 the DVD can not be opened (the reason is on standard error), 2 usage,
// 3 the list could not be written.
#include <unistd.h>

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
  // The list goes out on a copy of standard output, and standard output becomes standard error
  // while the libraries run: a line they print must not land in the list.
  const int list = ::dup(STDOUT_FILENO);
  if (list < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 3;
  std::string text;
  try {
    text = vc::media::DvdTitleLines(vc::media::ScanDvdTitles(argv[1]));
  } catch (const vc::base::EVelocastError&) {
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dvd: %s: %s\n", argv[1], e.what());
    return 1;
  }
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(list, text.data() + written, text.size() - written);
    if (n <= 0) return 3;
    written += static_cast<size_t>(n);
  }
  return 0;
}
