// velocast-ui-stall-bench: how long the desktop's UI thread goes without turning while several
// conversions run. The real desktop (data module, main window, queue, completion alerts) runs on
// the platform Qt is given (offscreen in the script); COUNT conversions of SOURCE are admitted to
// the queue at once, as the wizard's finish admits one, and a 10 ms timer on the UI thread records
// the time between its ticks until the queue is empty. A tick that comes late is a stall: the UI
// thread was busy (or blocked) that long.
//
//   velocast-ui-stall-bench SOURCE TARGET_FOLDER [COUNT]
//
// The configuration folder (XDG_CONFIG_HOME) must hold the task database. Prints one line of
// "key value" pairs.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/Desktop.h"
#include "gui/FormMain.h"
#include "tasks/AVConfiguration.h"
#include "tasks/ConversionSettings.h"
#include "tasks/ConvertingNode.h"

using namespace vc;
using TClock = std::chrono::steady_clock;

namespace {

constexpr int kTickMs = 10;

double msBetween(TClock::time_point a, TClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// MPEG-4 part 2 and MP2 in AVI at the source's size, as a profile of that kind sets them.
std::unique_ptr<tasks::TConversionSettings> conversion(const std::string& source, const std::string& target) {
  auto settings = std::make_unique<tasks::TConversionSettings>();
  settings->SourceFile = source;
  settings->TargetFile = target;
  settings->Profile = "AVI MPEG-4";
  settings->ConvertOptions.OutputFormat = "avi";
  settings->ConvertOptions.VideoOptions.EncoderVideoCodecName = "mpeg4";
  settings->ConvertOptions.AudioOptions.EncoderAudioCodecName = "mp2";
  return settings;
}

int run(int argc, char** argv) {
  const std::string source = argv[1];
  const std::string folder = argv[2];
  const int count = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4;
  tasks::Configuration().Load();
  QApplication application(argc, argv);
  auto desktop = std::make_unique<gui::TDesktop>();
  desktop->FormMain().show();
  QCoreApplication::processEvents();
  tasks::TConvertingNode& queue = *desktop->FormMain().ConvertingNode();

  std::vector<std::string> targets;
  const auto start = TClock::now();
  for (int i = 0; i < count; ++i) {
    targets.push_back(folder + "/ui-stall-" + std::to_string(i + 1) + ".avi");
    std::filesystem::remove(targets.back());
    queue.NewConversion(conversion(source, targets.back()));
  }
  const auto admitted = TClock::now();

  std::vector<double> gaps;  // ms between ticks
  double longest = 0;        // ms
  double longestAt = 0;      // s from the admission of the first conversion to the end of that gap
  size_t runningThen = 0;    // conversions in the queue at its end
  auto last = TClock::now();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(kTickMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const auto now = TClock::now();
    gaps.push_back(msBetween(last, now));
    last = now;
    if (gaps.back() > longest) {
      longest = gaps.back();
      longestAt = msBetween(start, now) / 1000;
      runningThen = queue.Tasks().size();
    }
    if (queue.Tasks().empty()) QApplication::quit();
  });
  tick.start();
  application.exec();
  const auto finished = TClock::now();
  desktop.reset();

  for (const std::string& target : targets) {
    if (!std::filesystem::exists(target) || std::filesystem::file_size(target) == 0) {
      std::fprintf(stderr, "%s was not written\n", target.c_str());
      return 1;
    }
  }
  std::sort(gaps.begin(), gaps.end());
  const double p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
  const long over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 100; });
  std::printf(
      "conversions %d admit_ms %.1f wall_s %.2f ticks %zu max_gap_ms %.1f p99_gap_ms %.1f gaps_over_100ms %ld "
      "max_gap_at_s %.2f queued_then %zu\n",
      count, msBetween(start, admitted), msBetween(start, finished) / 1000, gaps.size(), gaps.back(), p99, over,
      longestAt, runningThen);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velocast-ui-stall-bench SOURCE TARGET_FOLDER [COUNT]\n");
    return 2;
  }
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
