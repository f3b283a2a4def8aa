// Pictures come out upright and in the shape they are shown in: a phone's portrait clip (stored
// sideways with a display matrix) through device, Matroska and DVD profiles; odd-sized sources
// through every profile; the fit-within box. ffprobe reads sizes, shapes and side data; the
// ffmpeg program, which turns such clips upright itself, says where the source's mark belongs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "CatalogueSupport.h"
#include "profiles/AVProfileList.h"
#include "profiles/ProfileCatalogue.h"
#include "support/Decode.h"
#include "support/Fixtures.h"
#include "support/Probe.h"
#include "tasks/ConversionComposer.h"

namespace vc::test {
namespace {

// A region of a picture, pixels.
struct TArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// "top-left", "top-right", "bottom-left" or "bottom-right": the corner of area whose 8x8 block is
// white in grey picture (width pixels a row); "none" or "several" otherwise.
std::string markedCorner(const std::string& grey, int width, const TArea& area) {
  auto mean = [&](int left, int top) {
    double sum = 0;
    for (int y = top; y < top + 8; ++y)
      for (int x = left; x < left + 8; ++x) sum += static_cast<uint8_t>(grey[static_cast<size_t>(y) * width + x]);
    return sum / 64;
  };
  const int right = area.Left + area.Width - 10, bottom = area.Top + area.Height - 10;
  const struct {
    const char* Name;
    int X, Y;
  } corners[] = {{"top-left", area.Left + 2, area.Top + 2},
                 {"top-right", right, area.Top + 2},
                 {"bottom-left", area.Left + 2, bottom},
                 {"bottom-right", right, bottom}};
  std::string found = "none";
  for (const auto& corner : corners)
    if (mean(corner.X, corner.Y) > 200) found = found == "none" ? corner.Name : "several";
  return found;
}

// The first picture of file as the ffmpeg program shows it (turned upright when it carries a
// display matrix), grey, width x height.
std::string shownPicture(const std::string& file, int& width, int& height) {
  const std::string size = ProbeCsv(file, "-select_streams v:0 -show_entries stream=width,height");
  width = std::stoi(size);
  height = std::stoi(size.substr(size.find(',') + 1));
  return DecodeRaw(file, "-frames:v 1 -f rawvideo -pix_fmt gray");
}

// Display width / height of the file's video.
double displayShape(const TProbe& probe, int video) {
  const double width = probe.StreamNumber(video, "width");
  const double height = probe.StreamNumber(video, "height");
  const std::string sar = probe.Stream(video, "sample_aspect_ratio");
  double sampleAspect = 1;
  if (const size_t colon = sar.find(':'); colon != std::string::npos && sar != "0:1")
    sampleAspect = std::stod(sar) / std::stod(sar.substr(colon + 1));
  return width * sampleAspect / height;
}

bool carriesDisplayMatrix(const std::string& file) {
  return ProbeCsv(file, "-select_streams v:0 -show_entries stream_side_data=side_data_type").find("Display Matrix") !=
         std::string::npos;
}

class PictureGeometry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Catalogue = std::make_unique<profiles::TAVProfileList>();
    profiles::BuildCatalogue(*Catalogue);
  }
  static void TearDownTestSuite() { Catalogue.reset(); }

  static const profiles::TAVProfile& profile(const std::string& name) {
    const profiles::TAVProfile* p = Catalogue->FindByName(name);
    if (!p) throw std::runtime_error("no catalogue profile " + name);
    return *p;
  }

  // Converts source with the profile (and the box, when given) into the temporary folder.
  TConversionResult convert(const std::string& source, const profiles::TAVProfile& p, int maxWidth = 0,
                            int maxHeight = 0) const {
    engine::TAVConvertOptions options;
    tasks::ApplyProfile(options, p);
    options.VideoOptions.MaxFrameWidth = maxWidth;
    options.VideoOptions.MaxFrameHeight = maxHeight;
    const std::string name = p.Name + "-" + std::filesystem::path(source).filename().string();
    return RunConversion(options, source, tasks::MoveToFolder(Dir.Path(), tasks::ReplaceExtension(name, p.Extension())));
  }

  static std::unique_ptr<profiles::TAVProfileList> Catalogue;
  TTempDir Dir;
};

std::unique_ptr<profiles::TAVProfileList> PictureGeometry::Catalogue;

TEST_F(PictureGeometry, APortraitPhoneClipComesOutUpright) {
  const std::string& source = PortraitPhoneClip();
  ASSERT_TRUE(carriesDisplayMatrix(source)) << "the fixture lost its display matrix";
  int sourceWidth = 0, sourceHeight = 0;
  const std::string shownSource = shownPicture(source, sourceWidth, sourceHeight);
  ASSERT_EQ(shownSource.size(), 180u * 320u) << "ffmpeg shows the clip upright, 180x320";
  const std::string expectedCorner = markedCorner(shownSource, 180, {0, 0, 180, 320});
  ASSERT_EQ(expectedCorner, "bottom-left");

  struct TCase {
    const char* Profile;
    int Width, Height;  // of the file
    TArea Picture;      // where the picture lies in it
    double Shape;       // display width / height of the file
  } cases[] = {
      // A 480x320 device: its box turned, the picture fitted keeping its shape.
      {"pfIPhone_264", 270, 480, {0, 0, 270, 480}, 9.0 / 16},
      {"pfIPod", 180, 320, {0, 0, 180, 320}, 9.0 / 16},
      {"pfMKV", 180, 320, {0, 0, 180, 320}, 9.0 / 16},
      // DVD keeps its mandated size: a 4:3 frame with the picture in the middle.
      {"pfDVD_PAL", 720, 576, {208, 0, 304, 576}, 4.0 / 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Profile);
    const TConversionResult run = convert(source, profile(c.Profile));
    ASSERT_EQ(run.ErrorText, "");
    const TProbe probe(run.Output);
    const int video = probe.StreamOfType("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.StreamNumber(video, "width"), c.Width);
    EXPECT_EQ(probe.StreamNumber(video, "height"), c.Height);
    EXPECT_NEAR(displayShape(probe, video) / c.Shape, 1.0, 0.015);
    EXPECT_FALSE(carriesDisplayMatrix(run.Output)) << "a player would turn the upright pictures again";
    int width = 0, height = 0;
    const std::string shown = shownPicture(run.Output, width, height);
    ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height);
    EXPECT_EQ(markedCorner(shown, width, c.Picture), expectedCorner);
    if (c.Picture.Left > 0) {
      // Black bars beside the picture.
      EXPECT_LT(static_cast<uint8_t>(shown[static_cast<size_t>(height / 2) * width + c.Picture.Left / 2]), 30);
      EXPECT_LT(static_cast<uint8_t>(shown[static_cast<size_t>(height / 2) * width + width - c.Picture.Left / 2]), 30);
    }
  }
}

TEST_F(PictureGeometry, AStreamCopyKeepsTheDisplayMatrix) {
  engine::TAVConvertOptions options;
  options.VideoOptions.VideoStreamCopy = true;
  options.AudioOptions.AudioStreamCopy = true;
  const TConversionResult run = RunConversion(options, PortraitPhoneClip(), Dir.Path() + "/copy.mp4");
  ASSERT_EQ(run.ErrorText, "");
  EXPECT_EQ(ProbeCsv(run.Output, "-select_streams v:0 -show_entries stream_side_data=rotation"),
            ProbeCsv(PortraitPhoneClip(), "-select_streams v:0 -show_entries stream_side_data=rotation"));
  EXPECT_TRUE(carriesDisplayMatrix(run.Output));
}

TEST_F(PictureGeometry, OddSizedSourcesGiveEvenSizesOfTheSameShape) {
  for (const auto& [w, h] : {std::pair{853, 480}, {719, 405}, {720, 405}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const TConversionResult run = convert(SizedClip(w, h), profile("pfMKV"));
    ASSERT_EQ(run.ErrorText, "");
    const TProbe probe(run.Output);
    const int video = probe.StreamOfType("video");
    ASSERT_GE(video, 0);
    const int width = static_cast<int>(probe.StreamNumber(video, "width"));
    const int height = static_cast<int>(probe.StreamNumber(video, "height"));
    EXPECT_EQ(width % 2, 0);
    EXPECT_EQ(height % 2, 0);
    EXPECT_LE(std::abs(width - w), 1);
    EXPECT_LE(std::abs(height - h), 1);
    EXPECT_NEAR(displayShape(probe, video) / (static_cast<double>(w) / h), 1.0, 0.015);
    EXPECT_TRUE(DecodesCleanly(run.Output));
    int shownWidth = 0, shownHeight = 0;
    const std::string shown = shownPicture(run.Output, shownWidth, shownHeight);
    EXPECT_EQ(markedCorner(shown, shownWidth, {0, 0, shownWidth, shownHeight}), "top-left");
  }
}

// Odd sizes and a portrait picture through every profile: each converts, to sizes its encoder
// takes and without a display matrix. DV50 keeps the source's size, and DV takes nothing but its
// standard sizes: it has its own 720x576 source in the catalogue suite. The DV muxer also wants
// its sound in step with 25 fps pictures, which the 30 fps phone clip is not, upright or not.
TEST_F(PictureGeometry, EveryProfileConvertsOddSizedAndPortraitSources) {
  for (const std::string& source : {SizedClip(719, 405), PortraitPhoneClip()}) {
    for (int i = 0; i < Catalogue->Count(); ++i) {
      const profiles::TAVProfile& p = Catalogue->Items(i);
      if (p.Name == "pfDv50" || (p.Name == "pfDv" && source == PortraitPhoneClip())) continue;
      SCOPED_TRACE(p.Name + " with " + source);
      const TConversionResult run = convert(source, p);
      EXPECT_EQ(run.ErrorText, "");
      EXPECT_TRUE(run.ErrorBoxes.empty()) << run.ErrorBoxes.front();
      std::string file = run.Output;
      if (const std::vector<std::string> pictures = NumberedPictures(run.Output); !pictures.empty())
        file = pictures.front();
      const TProbe probe(file);
      ASSERT_TRUE(probe.Ok()) << file;
      const int video = probe.StreamOfType("video");
      if (video < 0) continue;  // an audio profile
      EXPECT_FALSE(carriesDisplayMatrix(file));
      const std::string format = probe.Stream(video, "pix_fmt");
      if (format.find("420") != std::string::npos) {
        EXPECT_EQ(static_cast<int>(probe.StreamNumber(video, "width")) % 2, 0) << format;
        EXPECT_EQ(static_cast<int>(probe.StreamNumber(video, "height")) % 2, 0) << format;
      }
    }
  }
}

TEST_F(PictureGeometry, TheBoxShrinksLargerPicturesAndNeverEnlarges) {
  const struct {
    int SourceWidth, SourceHeight, BoxWidth, BoxHeight, Width, Height;
  } cases[] = {
      {640, 360, 1920, 1080, 640, 360},     // smaller: kept
      {1920, 1080, 1280, 720, 1280, 720},   // larger: fitted
      {1080, 1920, 1920, 1080, 1080, 1920}, // portrait: the box turned, so it fits as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.SourceWidth) + "x" + std::to_string(c.SourceHeight) + " in " +
                 std::to_string(c.BoxWidth) + "x" + std::to_string(c.BoxHeight));
    const TConversionResult run = convert(SizedClip(c.SourceWidth, c.SourceHeight), profile("pfMKV"), c.BoxWidth, c.BoxHeight);
    ASSERT_EQ(run.ErrorText, "");
    const TProbe probe(run.Output);
    const int video = probe.StreamOfType("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.StreamNumber(video, "width"), c.Width);
    EXPECT_EQ(probe.StreamNumber(video, "height"), c.Height);
    EXPECT_NEAR(displayShape(probe, video) / (static_cast<double>(c.SourceWidth) / c.SourceHeight), 1.0, 0.005);
  }
}

}  // namespace
}  // namespace vc::test
