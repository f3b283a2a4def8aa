// The one filter-graph builder: what its head filters do when they cannot be made, which text
// each failing step throws, and that the head, the scaler, the user's text and the sink come in
// that order between source and sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "media/FilterGraphBuilder.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

namespace vc::media {
namespace {

// One distinct word per failing step, so the text a build throws shows which step failed.
const TFilterGraphErrors kTexts{"create", "init", "link", "parse", "config"};

// A 32x16 YUV420P source at 25 frames a second carrying the test's texts; each case then changes
// only the field it is about.
TFilterGraphLayout smallLayout() {
  TFilterGraphLayout layout;
  layout.Source.Width = 32;
  layout.Source.Height = 16;
  layout.Source.Format = AV_PIX_FMT_YUV420P;
  layout.Source.TimeBase = {1, 25};
  layout.Errors = kTexts;
  return layout;
}

// Gives the text of the thrown EVelocastError, or "built" when no error is thrown, so a case that
// wrongly succeeds shows as a mismatch instead of ending the loop.
std::string failure(const TFilterGraphLayout& layout) {
  try {
    BuildFilterGraph(layout);
  } catch (const base::EVelocastError& e) {
    return e.what();
  }
  return "built";
}

// Lists the graph's filter instance names in the order the graph holds them.
std::vector<std::string> instanceNames(const TFilterGraph& built) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < built.Graph->nb_filters; ++i) names.emplace_back(built.Graph->filters[i]->name);
  return names;
}

TEST(FilterGraphBuilderTest, EachFailingStepThrowsItsCallersText) {
  struct TCase {
    const char* What;
    void (*Change)(TFilterGraphLayout&);
    const char* Text;
  } cases[] = {
      {"unknown head filter", [](TFilterGraphLayout& s) { s.Head.push_back({"nosuchfilter", "", "head", {}}); }, "create"},
      {"head filter refuses its options", [](TFilterGraphLayout& s) { s.Head.push_back({"yadif", "mode=nonsense", "", {}}); },
       "init"},
      {"source without a size", [](TFilterGraphLayout& s) { s.Source.Width = 0; }, "init"},
      {"unreadable text", [](TFilterGraphLayout& s) { s.Filters = "nosuchfilter=1"; }, "parse"},
      {"text that leaves a pad open", [](TFilterGraphLayout& s) { s.Filters = "split"; }, "config"},
  };
  // Each case starts from a fresh layout so that no change carries over into the next case.
  for (const auto& c : cases) {
    TFilterGraphLayout layout = smallLayout();
    c.Change(layout);
    EXPECT_EQ(failure(layout), c.Text) << c.What;
  }
}

TEST(FilterGraphBuilderTest, AHeadFilterThatCannotBeMadeIsReportedAndLeftOut) {
  TFilterGraphLayout layout = smallLayout();
  int reported = 0;
  // With a callback, the missing filter is reported through it and skipped; the first case above,
  // which has no callback, throws "create" instead.
  layout.Head.push_back({"nosuchfilter", "", "missing", [&] { ++reported; }});
  layout.Head.push_back({"yadif", "", "deinterlace", {}});
  layout.Head.push_back({"hflip", "", "", {}});
  layout.ScaleWidth = 16;
  layout.ScaleHeight = 8;
  layout.Filters = "vflip";
  // The sink's format list ends with AV_PIX_FMT_NONE, as libavfilter format lists do.
  const AVPixelFormat rgb[] = {AV_PIX_FMT_RGB24, AV_PIX_FMT_NONE};
  layout.SinkFormats = rgb;
  const TFilterGraph built = BuildFilterGraph(layout);
  EXPECT_EQ(reported, 1);
  const std::vector<std::string> names = instanceNames(built);
  // Guards the names[5] read below.
  ASSERT_GE(names.size(), 6u);
  // Created in chain order; the library's own converters come after.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"src", "out", "deinterlace", "hflip", "scale"}));
  // rfind with position 0 tests for a prefix, because the library adds its own suffix to parsed
  // filter names.
  EXPECT_EQ(names[5].rfind("Parsed_vflip", 0), 0u) << names[5];
  // The scaler's 16x8 reaches the sink, down from the 32x16 source.
  EXPECT_EQ(av_buffersink_get_w(built.Sink), 16);
  EXPECT_EQ(av_buffersink_get_h(built.Sink), 8);
  EXPECT_EQ(av_buffersink_get_format(built.Sink), AV_PIX_FMT_RGB24);
}

}  // namespace
}  // namespace vc::media
