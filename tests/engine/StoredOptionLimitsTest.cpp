// Stored option sets a tester made hostile: values no dialog writes reach a real conversion, which
// ends with the program's own error or runs within the limits, never crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "base/ObjectXml.h"
#include "support/Probe.h"

using namespace vc;
using namespace vc::test;

namespace {

class StoredOptionLimitsTest : public ::testing::Test {
 protected:

  // Runs av.mp4's first half second through options read from their stored form, as a task's
  // settings carry them: the usual record with the given elements ahead of its own.
  TRunRecord Run(engine::TAVConverter& converter, const std::string& storedOptions) {
    std::string text = base::WriteObjectXml(engine::TAVConvertOptions());
    const std::string open = "<TAVConvertOptions>";
    text.insert(text.find(open) + open.size(), storedOptions + "<RecordingTime>500000</RecordingTime>");
    base::ReadObjectXml(text, converter.ConvertOptions());
    SetFiles(converter, EngineFixture("av.mp4"), Dir.File("out.mp4"));
    Log.clear();
    converter.OnLog = [this](engine::TAVConverter&, int, const std::string& line) {
      const std::lock_guard lock(LogMutex);  // worker and codec threads
      Log.push_back(line);
    };
    return RunToEnd(converter, Dispatcher);
  }

  bool logHas(const std::string& text) {
    const std::lock_guard lock(LogMutex);
    return std::any_of(Log.begin(), Log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  base::TQueueDispatcher Dispatcher;
  base::TScopedService<base::IDispatcher> DispatcherInstalled{base::DispatcherService(), Dispatcher};
  TRecordingPrompts Prompts;
  TTempDir Dir;
  std::mutex LogMutex;
  std::vector<std::string> Log;
};

}  // namespace

TEST_F(StoredOptionLimitsTest, AFilterValueOfAHundredThousandDigitsEndsTheRunWithTheFilterError) {
  for (const std::string& filter : {"rotate=" + std::string(100000, '9'), "drawbox=" + std::string(100000, '9') + ":0:8:8:"}) {
    SCOPED_TRACE(filter.substr(0, 10));
    Prompts.Errors.clear();
    engine::TAVConverter converter;
    const TRunRecord run = Run(converter, "<FilterOptions><VideoFilters>" + filter + "</VideoFilters></FilterOptions>");
    EXPECT_EQ(converter.ErrorText(), "Error opening filters!");
    EXPECT_EQ(run.Completed, 1);
    ASSERT_EQ(Prompts.Errors.size(), 1u);
    EXPECT_NE(converter.LastLogLine().find("Cannot read the video filter \"" + filter.substr(0, 20)), std::string::npos)
        << converter.LastLogLine().substr(0, 300);
  }
}

TEST_F(StoredOptionLimitsTest, AThreadCountAbove64IsCappedWithALogLine) {
  engine::TAVConverter converter;
  const TRunRecord run = Run(converter, "<ThreadCount>100000</ThreadCount>");
  EXPECT_EQ(converter.ErrorText(), "");
  EXPECT_EQ(run.Completed, 1);
  EXPECT_TRUE(logHas("Thread count 100000 is more than 64; using 64"));
  EXPECT_TRUE(DecodesCleanly(Dir.File("out.mp4")));

  engine::TAVConverter modest;
  Run(modest, "<ThreadCount>64</ThreadCount>");
  EXPECT_EQ(modest.ErrorText(), "");
  EXPECT_FALSE(logHas("Thread count"));
}
