/*
 * Draws a batch's progress line. On a terminal, Show rewrites the line in place and is limited by
 * time. Elsewhere it prints a new line only when the percent or the files done change. FDirty
 * records that a rewritten line is on screen without its newline. Line clears that line before
 * printing its own text, and End finishes it, so the next Show starts on a fresh line.
 */
#include "app/cli/BatchProgress.h"

#include <unistd.h>

#include <cstdint>

#include "base/Format.h"

namespace vc::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);  // a line redrawn faster is not read

std::string figuresText(const TBatchFigures& figures, double wallSeconds) {
  const double speed = wallSeconds > 0 ? figures.MediaSeconds / wallSeconds : 0;
  // Time left scales the elapsed time by the share still to go: 40 s at 25% gives 40 × 75 / 25 =
  // 120 s, and the added 0.5 rounds it. At 0% no estimate exists, so it shows "?".
  const std::string left =
      figures.Percent > 0
          ? base::TimeText(static_cast<int64_t>(wallSeconds * (100 - figures.Percent) / figures.Percent + 0.5))
          : "?";
  return base::Format("files %d/%d  %3d%%  speed %.2fx  time left %s", figures.Done, figures.Total,
                      static_cast<int>(figures.Percent), speed, left.c_str());
}

}  // namespace

TBatchProgress::TBatchProgress()
    : FTerminal(isatty(STDOUT_FILENO)), FBegin(std::chrono::steady_clock::now()), FLastDrawn(FBegin) {}

void TBatchProgress::Show(const TBatchFigures& figures, bool force) {
  const auto now = std::chrono::steady_clock::now();
  const double wall = std::chrono::duration<double>(now - FBegin).count();
  const int percent = static_cast<int>(figures.Percent);
  if (FTerminal) {
    // The first draw, and any forced draw, goes through at once; the 100 ms limit only holds back
    // a redraw while a line is already shown.
    if (!force && FDirty && now - FLastDrawn < kRedrawInterval) return;
    std::printf("\r%s   ", figuresText(figures, wall).c_str());
    std::fflush(stdout);
    FDirty = true;
    FLastDrawn = now;
  } else if (percent != FLastPercent || figures.Done != FLastDone) {
    std::printf("progress %s\n", figuresText(figures, wall).c_str());
    std::fflush(stdout);
  }
  FLastPercent = percent;
  FLastDone = figures.Done;
}

void TBatchProgress::clearLine() {
  if (!FDirty) return;
  std::printf("\r\033[K");
  std::fflush(stdout);
  FDirty = false;
}

void TBatchProgress::Line(std::FILE* out, const std::string& text) {
  clearLine();
  std::fprintf(out, "%s\n", text.c_str());
  std::fflush(out);
}

void TBatchProgress::End() {
  if (FDirty) std::printf("\n");
  std::fflush(stdout);
  FDirty = false;
}

}  // namespace vc::cli
