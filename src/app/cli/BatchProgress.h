#pragma once
// The progress of a batch on the terminal: one line for the whole batch (files done of the
// total, overall percent, speed, time left) that rewrites itself on a terminal, and lines of
// their own for the files as they end. Not on a terminal, a progress line is printed whenever
// the percent or the files done change.
#include <chrono>
#include <cstdio>
#include <string>

namespace vc::cli {

struct TBatchFigures {
  int Done = 0;               // files that ended, converted or not
  int Total = 0;
  double Percent = 0;         // 0..100, the files' progress weighted by their size
  double MediaSeconds = 0;    // s of media converted so far, all files together
};

class TBatchProgress final {
 public:
  TBatchProgress();
  // Redraws the batch's line; on a terminal at most every 100 ms unless forced.
  void Show(const TBatchFigures& figures, bool force = false);
  // Prints text as a line of its own to out, in place of the batch's line; the next Show draws
  // that again below it.
  void Line(std::FILE* out, const std::string& text);
  // Ends the batch's line.
  void End();

 private:
  void clearLine();

  bool FTerminal;
  bool FDirty = false;  // the batch's line is on the screen, not ended
  int FLastPercent = -1;
  int FLastDone = -1;
  std::chrono::steady_clock::time_point FBegin;
  std::chrono::steady_clock::time_point FLastDrawn;
};

}  // namespace vc::cli
