// The Deinterlace option through the engine: it weaves the fields even where the encoder would
// keep them (MPEG-2 at the source's size), and the tag follows.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "support/BroadcastFixtures.h"
#include "support/Probe.h"
#include "support/SyncMeasure.h"

using namespace vc;
using namespace vc::test;

TEST(InterlaceConversionTest, TheDeinterlaceOptionWeavesFieldsTheEncoderWouldKeep) {
  base::TQueueDispatcher dispatcher;
  base::TScopedService<base::IDispatcher> installed{base::DispatcherService(), dispatcher};
  TRecordingPrompts prompts;
  TTempDir dir;
  struct TCase {
    bool Forced;
    const char* FieldOrder;  // ffprobe's for the output
  } cases[] = {{false, "tt"}, {true, "progressive"}};
  for (const auto& c : cases) {
    const std::string output = dir.File(c.Forced ? "forced.mpg" : "kept.mpg");
    engine::TAVConverter converter;
    SetFiles(converter, InterlacedBroadcast(true), output);
    auto& video = converter.ConvertOptions().VideoOptions;
    video.EncoderVideoCodecName = "mpeg2video";
    video.Bitrate = 8000000;
    video.Deinterlace = c.Forced;
    RunToEnd(converter, dispatcher);
    ASSERT_EQ(converter.ErrorText(), "") << c.FieldOrder;
    std::string order = ProbeCsv(output, "-select_streams v -show_entries stream=field_order");
    EXPECT_EQ(order.substr(0, order.find_first_of(",\n")), c.FieldOrder);
    const TFieldCounts fields = DetectFields(output);
    const int expected = c.Forced ? fields.Progressive : fields.TopFirst;
    EXPECT_GT(expected, (fields.Total() - fields.Undetermined) * 8 / 10) << c.FieldOrder;
  }
}
