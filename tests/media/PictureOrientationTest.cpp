// Turning pictures upright: for every display matrix libavutil makes (four turns, mirrored or
// not), the head filters put two marks where the matrix itself puts them on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "media/AVHandles.h"
#include "media/FilterGraphBuilder.h"
#include "media/PictureOrientation.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
}

namespace vc::media {
namespace {

constexpr int kWidth = 4;   // pixels of the stored picture
constexpr int kHeight = 2;

using TPoint = std::pair<int, int>;  // x, y in pixels

// Where the matrix shows the stored pixel (x, y): its centre mapped, measured from the mapped
// picture's top-left corner.
TPoint shownAt(const int32_t m[9], int x, int y) {
  // a, b, c and d are the 16.16 fixed-point entries of the matrix's 2x2 part, and a point (p, q)
  // maps to (p*a + q*c, p*b + q*d), leaving the translation out; with the identity, pixel (1, 0)
  // maps its centre (1.5, 0.5) to itself and comes back as (1, 0).
  const double a = m[0] / 65536.0, b = m[1] / 65536.0, c = m[3] / 65536.0, d = m[4] / 65536.0;
  auto map = [&](double p, double q) { return std::pair<double, double>{p * a + q * c, p * b + q * d}; };
  // The smallest mapped x and y over the four corners give the mapped picture's top-left, so the
  // result is an offset from it; 1e9 only seeds the minimum.
  double left = 1e9, top = 1e9;
  for (const auto& [p, q] : {std::pair{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}}) {
    const auto [px, py] = map(p, q);
    left = std::min(left, px);
    top = std::min(top, py);
  }
  // The pixel centre is mapped, not its corner, so floor lands inside the shown pixel even when a
  // flip makes coordinates negative: mirrored upright, (0, 0) maps to (-0.5, 0.5), left is -4, and
  // floor(3.5) gives column 3.
  const auto [px, py] = map(x + 0.5, y + 0.5);
  return {static_cast<int>(std::floor(px - left)), static_cast<int>(std::floor(py - top))};
}

// The stored picture, grey 0 with 255 at (0,0) and 128 at (1,0), through the head filters.
TFramePtr turned(const TOrientation& orientation) {
  TFilterGraphLayout layout;
  layout.Source = {kWidth, kHeight, AV_PIX_FMT_GRAY8, {1, 25}, {1, 1}, {25, 1}};
  layout.Head = OrientationFilters(orientation);
  // The list ends with AV_PIX_FMT_NONE and holds only grey, so the marks reach the sink as the
  // same bytes find looks for.
  const AVPixelFormat grey[] = {AV_PIX_FMT_GRAY8, AV_PIX_FMT_NONE};
  layout.SinkFormats = grey;
  const TFilterGraph graph = BuildFilterGraph(layout);
  TFramePtr frame = MakeFrame();
  frame->width = kWidth;
  frame->height = kHeight;
  frame->format = AV_PIX_FMT_GRAY8;
  frame->pts = 0;
  // With alignment 0 the library chooses the row padding, so linesize can exceed kWidth and each
  // row is cleared on its own.
  EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  for (int y = 0; y < kHeight; ++y) std::memset(frame->data[0] + y * frame->linesize[0], 0, kWidth);
  frame->data[0][0] = 255;
  frame->data[0][1] = 128;
  EXPECT_GE(av_buffersrc_add_frame(graph.Source, frame.get()), 0);
  // The null frame ends the input, so the graph flushes and the sink can hand back the one
  // picture.
  EXPECT_GE(av_buffersrc_add_frame(graph.Source, nullptr), 0);
  TFramePtr out = MakeFrame();
  EXPECT_GE(av_buffersink_get_frame(graph.Sink, out.get()), 0);
  return out;
}

// Scans row by row through linesize; (-1, -1) for a missing mark never equals shownAt, whose
// floors of non-negative offsets are at least 0.
TPoint find(const AVFrame& frame, uint8_t value) {
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.data[0][y * frame.linesize[0] + x] == value) return {x, y};
  return {-1, -1};
}

TEST(PictureOrientationTest, HeadFiltersShowThePictureAsItsMatrixDoes) {
  for (const double counterclockwise : {0.0, 90.0, 180.0, -90.0}) {
    for (const bool mirrored : {false, true}) {
      int32_t matrix[9];
      av_display_rotation_set(matrix, counterclockwise);
      // Only horizontal mirroring is tried; a vertical mirror equals a horizontal one plus a half
      // turn, which the loop already covers.
      av_display_matrix_flip(matrix, mirrored, 0);
      const TOrientation orientation = MatrixOrientation(matrix);
      SCOPED_TRACE(::testing::Message() << counterclockwise << " degrees counterclockwise" << (mirrored ? ", mirrored" : "")
                                        << " -> turn " << orientation.Turn << (orientation.Mirrored ? " mirrored" : ""));
      EXPECT_EQ(orientation.Mirrored, mirrored);
      const TFramePtr out = turned(orientation);
      // std::lround(-90.0) % 180 is -90, not 0, so -90 counts as a quarter turn just as 90 does.
      const bool quarter = std::lround(counterclockwise) % 180 != 0;
      EXPECT_EQ(out->width, quarter ? kHeight : kWidth);
      EXPECT_EQ(out->height, quarter ? kWidth : kHeight);
      // One mark fixes where the picture lands, the second its direction, so a mirror is not taken
      // for a turn.
      EXPECT_EQ(find(*out, 255), shownAt(matrix, 0, 0));
      EXPECT_EQ(find(*out, 128), shownAt(matrix, 1, 0));
    }
  }
}

TEST(PictureOrientationTest, StreamSaysItByMatrixOrByTheOlderTag) {
  TOutputFormatPtr context(avformat_alloc_context());
  AVStream* tagged = avformat_new_stream(context.get(), nullptr);
  AVStream* both = avformat_new_stream(context.get(), nullptr);
  AVStream* plain = avformat_new_stream(context.get(), nullptr);
  ASSERT_TRUE(tagged && both && plain);
  av_dict_set(&tagged->metadata, "rotate", "90", 0);  // degrees clockwise
  av_dict_set(&both->metadata, "rotate", "90", 0);
  auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(both, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
  ASSERT_NE(matrix, nullptr);
  av_display_rotation_set(matrix, 180);

  EXPECT_EQ(StreamOrientation(*tagged), (TOrientation{90, false}));
  EXPECT_EQ(StreamOrientation(*both), (TOrientation{180, false}));  // the matrix wins
  EXPECT_TRUE(StreamOrientation(*plain).Upright());

  AVStream* copy = avformat_new_stream(context.get(), nullptr);
  ASSERT_TRUE(CopyDisplayMatrix(*both, *copy));
  EXPECT_EQ(StreamOrientation(*copy), (TOrientation{180, false}));
}

}  // namespace
}  // namespace vc::media
