// The video filter objects: their texts exactly as stored conversions hold them, the join of a
// filter list, the dialog operations handed to the desktop, and the stored text of a whole list
// read back by the filter-text translation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "media/FilterJoin.h"
#include "media/FilterText.h"
#include "profiles/AVFilter.h"
#include "profiles/FilterDialogs.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"

namespace vc::profiles {
namespace {

// Colours as the desktop stores them: red in the low byte.
constexpr TColor clWhite = 0x00FFFFFF;
// Stored as 0x00BBGGRR, so blue sits in the third byte from the bottom.
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clRed = 0x000000FF;

// Properties() must list the published names in exactly this order, with the spellings as they
// stand.
TEST(VideoFilterTest, NamesAndPublishedProperties) {
  TLogoFilter logo;
  TOverlayTextFilter text;
  TSubtitleFilter subtitle;
  TVideoStdFilter standard;
  const std::vector<std::pair<TAVFilter*, std::vector<std::string>>> expected = {
      {&logo, {"X", "Y", "LogoFile"}},
      {&text, {"Text", "FontSize", "FontFile", "X", "Y", "FontColor", "BgColor"}},
      {&subtitle, {"SubtitleFile", "FontFile", "CodePage", "FontColor"}},
      {&standard,
       {"VerticalFilp", "HorizontalFilip", "DrawBox", "BX", "BY", "BWidth", "BHeight", "BColor", "Negate", "Rotate",
        "Degree"}},
  };
  for (const auto& [filter, names] : expected) {
    std::vector<std::string> actual;
    for (const auto& p : filter->Properties()) actual.push_back(p.Name);
    EXPECT_EQ(actual, names) << filter->ClassName();
  }
  EXPECT_EQ(logo.GetDisplayName(), "Logo Filter");
  EXPECT_EQ(text.GetDisplayName(), "Overlay Text Filter");
  EXPECT_EQ(subtitle.GetDisplayName(), "Hard Subtitle Filter");
  EXPECT_EQ(standard.GetDisplayName(), "Standar Filters");
  EXPECT_EQ(standard.ClassName(), "TVideoStdFilter");
}

TEST(VideoFilterTest, LogoTextDoublesBackslashes) {
  TLogoFilter logo;
  logo.X = 10;
  logo.Y = 10;
  logo.LogoFile = "/my logos/a\\b.png";
  // The backslash in the path is doubled, the space in "my logos" is kept, and X and Y become
  // overlay=10:10.
  EXPECT_EQ(logo.GetFilterString(), "movie=0:png:/my logos/a\\\\b.png [wm];[in][wm] overlay=10:10:1 [out]");
  // In the list the item holds spaces: wrapped, every inner space doubled, the path's included.
  EXPECT_EQ(JoinFilterStrings({logo.GetFilterString()}),
            " movie=0:png:/my  logos/a\\\\b.png  [wm];[in][wm]  overlay=10:10:1  [out] ");
}

TEST(VideoFilterTest, OverlayText) {
  TOverlayTextFilter text;
  text.Text = "first\r\nsecond\r\n";  // as the memo delivers two lines
  text.FontFile = "/fonts/a\\b.ttf";
  text.X = 10;
  text.Y = 20;
  text.FontSize = 16;
  text.FontColor = clWhite;
  text.BgColor = clBlue;
  // The CR LF pairs become \n escapes. The font path is wrapped in escaped quotes with its
  // backslash doubled. Each colour is written as 0x, then RRGGBB, then FF for the text or 00 for
  // the background: white gives 0xFFFFFFFF, and blue 0x00FF0000 gives 0x0000FF00.
  EXPECT_EQ(text.GetFilterString(),
            "drawtext=fontfile=\\'/fonts/a\\\\b.ttf\\'#text='first\\nsecond\\n'#x=10#y=20#fontsize=16"
            "#fgcolor=0xFFFFFFFF#bgcolor=0x0000FF00");
  // Six digits with leading zeros.
  text.FontColor = clNavy;
  text.BgColor = clRed;
  // Navy 0x00800000 becomes 000080 and red 0x000000FF becomes FF0000, each followed by its FF or
  // 00 suffix.
  EXPECT_NE(text.GetFilterString().find("#fgcolor=0x000080FF#bgcolor=0xFF000000"), std::string::npos);
  // Only CR LF pairs are line breaks of the memo.
  text.Text = "a\nb";
  // A lone LF stays a raw newline inside the quotes and is not escaped.
  EXPECT_NE(text.GetFilterString().find("#text='a\nb'#"), std::string::npos);
}

TEST(VideoFilterTest, SubtitleColourWithoutLeadingZerosAndCodePage) {
  TSubtitleFilter subtitle;
  subtitle.SubtitleFile = "/s/film.srt";
  subtitle.FontFile = "/f/a.ttf";
  subtitle.FontColor = clYellow;
  // The colour is the hex of 0xRRGGBB00 with no leading zeros. Yellow (FFFF00) gives 0xFFFF0000,
  // and blue (0000FF) gives 0xFF00.
  EXPECT_EQ(subtitle.GetFilterString(), "ass=filename$/s/film.srt#font$/f/a.ttf#color$0xFFFF0000");
  subtitle.FontColor = clBlue;
  EXPECT_EQ(subtitle.GetFilterString(), "ass=filename$/s/film.srt#font$/f/a.ttf#color$0xFF00");
  subtitle.CodePage = "cp1251";
  // A non-empty code page appends #codepage$ and the name; an empty one adds nothing.
  EXPECT_EQ(subtitle.GetFilterString(), "ass=filename$/s/film.srt#font$/f/a.ttf#color$0xFF00#codepage$cp1251");
}

TEST(VideoFilterTest, StandardFilterParts) {
  TVideoStdFilter standard;
  // With no option set, the text is empty.
  EXPECT_EQ(standard.GetFilterString(), "");
  standard.DrawBox = true;
  standard.BX = 10;
  standard.BY = 20;
  standard.BWidth = 100;
  standard.BHeight = 50;
  standard.BColor = "Red";
  EXPECT_EQ(standard.GetFilterString(), "drawbox=10:20:100:50:Red");

  TVideoStdFilter flips;
  flips.VerticalFilp = flips.HorizontalFilip = flips.Rotate = true;
  flips.Degree = 45;
  // The parts are joined by commas in a fixed order: vflip, hflip, drawbox, negate, rotate.
  EXPECT_EQ(flips.GetFilterString(), "vflip,hflip,rotate=45");
  // A lone item is wrapped in spaces; it has no inner spaces, so nothing is doubled.
  EXPECT_EQ(JoinFilterStrings({flips.GetFilterString()}), " vflip,hflip,rotate=45 ");

  // Assign copies the flips filter's box fields, which are zero, and its empty colour. So the box
  // reads drawbox=0:0:0:0: with nothing after the last colon.
  standard.Assign(flips);
  standard.Negate = standard.DrawBox = true;
  EXPECT_EQ(standard.GetFilterString(), "vflip,hflip,drawbox=0:0:0:0:,negate,rotate=45");
  // Assigning from another filter class throws a conversion error.
  EXPECT_THROW(standard.Assign(TLogoFilter()), base::EConvertError);
}

TEST(VideoFilterTest, JoinRule) {
  using Items = std::vector<std::string>;
  // The rule these cases show: a lone item is always wrapped in spaces. In a longer list, an item
  // is wrapped only when it holds a space or a comma, as "a,b" is. Inside a wrapped item every
  // space is doubled, so " " becomes four spaces. Items are then joined by single commas.
  const std::vector<std::pair<Items, std::string>> cases = {
      {{}, ""},
      {{""}, "  "},
      {{"", ""}, ","},
      {{"vflip", ""}, "vflip,"},
      {{"vflip", "negate"}, "vflip,negate"},
      {{"a b"}, " a  b "},
      {{"a,b", "c"}, " a,b ,c"},
      {{"a\tb"}, " a\tb "},
      {{" "}, "    "},
  };
  for (const auto& [items, text] : cases) {
    EXPECT_EQ(JoinFilterStrings(items), text);
    // The translation reads every join back into the same items.
    EXPECT_EQ(media::SplitFilterJoin(text), items) << text;
  }
}

// Stands in for the desktop's dialogs. It records each call as its kind followed by new or edit,
// and answers with Answer; when accepting, the logo dialog also sets a file. FInstalled installs
// this object for as long as it lives.
class TRecordingDialogs final : public IFilterDialogs {
 public:
  bool ShowLogoFilterDialog(TLogoFilter& f, TFilterDialogMode mode) override {
    Calls.push_back(std::string("logo ") + (mode == TFilterDialogMode::New ? "new" : "edit"));
    if (Answer) f.LogoFile = "/chosen.png";
    return Answer;
  }
  bool ShowTextFilterDialog(TOverlayTextFilter&, TFilterDialogMode mode) override {
    Calls.push_back(std::string("text ") + (mode == TFilterDialogMode::New ? "new" : "edit"));
    return Answer;
  }
  bool ShowSubtitleFilterDialog(TSubtitleFilter&, TFilterDialogMode mode) override {
    Calls.push_back(std::string("subtitle ") + (mode == TFilterDialogMode::New ? "new" : "edit"));
    return Answer;
  }
  bool ShowStdFilterDialog(TVideoStdFilter&, TFilterDialogMode mode) override {
    Calls.push_back(std::string("std ") + (mode == TFilterDialogMode::New ? "new" : "edit"));
    return Answer;
  }
  std::vector<std::string> Calls;
  bool Answer = true;

 private:
  // Declared after Calls and Answer, so it is built after them and the object is installed only
  // once they are initialised.
  base::TScopedService<IFilterDialogs> FInstalled{FilterDialogsService(), *this};
};

TEST(VideoFilterTest, DialogsComeFromTheDesktop) {
  TLogoFilter logo;
  TOverlayTextFilter text;
  TSubtitleFilter subtitle;
  TVideoStdFilter standard;
  // While no dialogs object is installed, showing a dialog fails an assertion.
  EXPECT_THROW(logo.ShowNewDialog(), base::EAssertionFailed);  // no desktop installed
  TRecordingDialogs dialogs;
  EXPECT_TRUE(logo.ShowNewDialog());
  EXPECT_EQ(logo.LogoFile, "/chosen.png");
  dialogs.Answer = false;
  // With Answer false every Show call returns false, and the calls are still recorded in order.
  EXPECT_FALSE(logo.ShowEditDialog());
  EXPECT_FALSE(text.ShowNewDialog());
  EXPECT_FALSE(subtitle.ShowEditDialog());
  EXPECT_FALSE(standard.ShowNewDialog());
  EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"logo new", "logo edit", "text new", "subtitle edit", "std new"}));
}

// A whole list as the wizard stores it, and what the engine will hand to today's library.
TEST(VideoFilterTest, StoredListTranslatesForTodaysLibrary) {
  std::vector<std::unique_ptr<TAVFilter>> filters;
  auto standard = std::make_unique<TVideoStdFilter>();
  standard->VerticalFilp = standard->Rotate = true;
  standard->Degree = 90;
  auto logo = std::make_unique<TLogoFilter>();
  logo->LogoFile = "/my logos/a.png";
  logo->X = 4;
  logo->Y = 6;
  auto subtitle = std::make_unique<TSubtitleFilter>();
  subtitle->SubtitleFile = "/s/film, part 1.srt";
  subtitle->FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  subtitle->FontColor = clYellow;
  subtitle->CodePage = "cp1251";
  filters.push_back(std::move(standard));
  filters.push_back(std::move(logo));
  filters.push_back(std::move(subtitle));

  // The standard filter's text holds commas, so it is wrapped. The logo and subtitle texts hold
  // spaces, so each is wrapped with every inner space doubled, including those in "my logos" and
  // "film, part 1".
  const std::string stored = VideoFiltersText(filters);
  EXPECT_EQ(stored,
            " vflip,rotate=90 , movie=0:png:/my  logos/a.png  [wm];[in][wm]  overlay=4:6:1  [out] ,"
            " ass=filename$/s/film,  part  1.srt#font$/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
            "#color$0xFFFF0000#codepage$cp1251 ");
  // The translation chains the filters through the labels vc_main1, vc_logo2 and vc_main3. The
  // rotation in degrees becomes radians, the logo becomes a movie source overlaid at x=4:y=6, and
  // the subtitle font file is split into its folder and a FontName style. The code page becomes
  // charenc.
  EXPECT_EQ(media::TranslateFilterText(stored),
            "[in]vflip,rotate=angle=90*PI/180[vc_main1];"
            "movie=filename=file\\\\:/my logos/a.png:format_name=png_pipe[vc_logo2];"
            "[vc_main1][vc_logo2]overlay=x=4:y=6[vc_main3];"
            "[vc_main3]subtitles=filename=file\\\\:/s/film\\, part 1.srt:fontsdir=/usr/share/fonts/truetype/dejavu"
            ":force_style=FontName=DejaVu Sans\\,Bold=0\\,Italic=0\\,PrimaryColour=&H0000FFFF:charenc=cp1251[out]");
}

}  // namespace
}  // namespace vc::profiles
