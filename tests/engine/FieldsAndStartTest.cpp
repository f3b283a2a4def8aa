// Choices made for a picture before it is encoded: whether an interlaced source keeps its fields,
// which tick the first picture of a stream goes to, and how much of a gap before a picture the
// one before it fills.
#include <gtest/gtest.h>

#include "engine/InterlaceFilters.h"
#include "engine/VideoPath.h"

using namespace vc;
using engine::TFieldHandling;

TEST(FieldHandlingTest, OnlyAnEncoderOfFieldsAtTheSourcesHeightKeepsThem) {
  struct TCase {
    const char* What;
    engine::TFieldFacts Facts;
    TFieldHandling Handling;
    AVFieldOrder Tag;  // the output's
  } cases[] = {
      {"progressive source", {AV_FIELD_PROGRESSIVE, false, AV_CODEC_ID_H264, true}, TFieldHandling::None, AV_FIELD_PROGRESSIVE},
      {"unknown order", {AV_FIELD_UNKNOWN, false, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::None, AV_FIELD_PROGRESSIVE},
      {"forced on a progressive source", {AV_FIELD_PROGRESSIVE, true, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
      {"H.264 of the same size", {AV_FIELD_TT, false, AV_CODEC_ID_H264, true}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
      {"MPEG-2 of the same height", {AV_FIELD_TT, false, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::KeepFields, AV_FIELD_TT},
      {"MPEG-2, bottom first", {AV_FIELD_BB, false, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::KeepFields, AV_FIELD_BB},
      // tb as the ffmpeg program writes it for top-field-first pictures.
      {"MPEG-2, tagged tb", {AV_FIELD_TB, false, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::KeepFields, AV_FIELD_TT},
      {"MPEG-2, tagged bt", {AV_FIELD_BT, false, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::KeepFields, AV_FIELD_BB},
      {"MPEG-2 of another height", {AV_FIELD_TT, false, AV_CODEC_ID_MPEG2VIDEO, false}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
      {"MPEG-2, forced", {AV_FIELD_TT, true, AV_CODEC_ID_MPEG2VIDEO, true}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
      {"DV of a bottom-first source", {AV_FIELD_BB, false, AV_CODEC_ID_DVVIDEO, true}, TFieldHandling::KeepFields, AV_FIELD_BB},
      {"DV of a top-first source", {AV_FIELD_TT, false, AV_CODEC_ID_DVVIDEO, true}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
      {"DV of a source tagged tb", {AV_FIELD_TB, false, AV_CODEC_ID_DVVIDEO, true}, TFieldHandling::Deinterlace, AV_FIELD_PROGRESSIVE},
  };
  for (const auto& c : cases) {
    const TFieldHandling handling = engine::ChooseFieldHandling(c.Facts);
    EXPECT_EQ(handling, c.Handling) << c.What;
    EXPECT_EQ(engine::OutputFieldOrder(handling, c.Facts.SourceOrder), c.Tag) << c.What;
  }
}

// Constant rate (method 1); later pictures keep the rule of VideoSyncTest.CopiesFollowTheSyncMethod.
TEST(VideoSyncTest, TheFirstPictureGoesToTheTickNearestItsTime) {
  struct TCase {
    double SyncTime;  // encoder ticks
    int Copies;
  } cases[] = {
      {10.0, 11},  // 10 ticks after the sound: ticks 0 to 9 filled, the picture at 10
      {0.7, 2},    // nearer tick 1 than tick 0
      {0.3, 1},    // at the start
      {0.5, 1},    // half a tick either way: at the start, neither doubled nor lost
      {-0.5, 1},
      {-0.3, 1},
      {-0.6, 0},   // decoded from before the start: dropped
      {-1.0, 0},
  };
  for (const auto& c : cases) {
    int64_t syncOpts = 0;
    EXPECT_EQ(engine::VideoFrameCopies(c.SyncTime, syncOpts, 1, false), c.Copies) << c.SyncTime;
  }
}

TEST(VideoSyncTest, TheGapBeforeAPictureIsFilledAtAConstantRateOnly) {
  struct TCase {
    int Method;
    bool VariableRate;
    double SyncTime;  // encoder ticks; the output clock is at 10
    int64_t Ticks;
  } cases[] = {
      {1, false, 10.2, 0},   // on time
      {1, false, 11.0, 1},   // one picture left out: the one before it stays a tick longer
      {1, false, 12.4, 2},
      {1, false, 9.0, 0},    // early: the frame-rate rule drops or keeps it
      {-1, false, 11.0, 1},  // automatic at a constant rate
      {-1, true, 11.0, 0},   // automatic in a variable-rate format: gaps stay
      {2, false, 12.0, 0},
      {0, false, 12.0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::VideoGapTicks(c.SyncTime, 10, c.Method, c.VariableRate), c.Ticks) << c.Method << " " << c.SyncTime;
}
