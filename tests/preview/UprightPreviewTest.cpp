// The preview shows a phone's portrait clip (stored sideways with a display matrix) upright, as
// the ffmpeg program shows it; the terminal's snapshot is a picture grabbed this way.
#include <gtest/gtest.h>

#include <string>

#include "preview/PictureGrab.h"
#include "support/Decode.h"
#include "support/Fixtures.h"

namespace vc::test {
namespace {

TEST(UprightPreviewTest, APortraitClipIsShownUprightLikeTheFfmpegProgramShowsIt) {
  preview::TGrabRequest request;
  request.Source = PortraitPhoneClip();
  request.At = 0.5;
  const auto pictures = preview::GrabPictures(request);
  ASSERT_EQ(pictures.size(), 1u);
  const preview::TGrabbedPicture& picture = pictures[0];
  ASSERT_EQ(picture.Width, 180);
  ASSERT_EQ(picture.Height, 320);

  const std::string shown = DecodeRaw(request.Source, "-frames:v 1 -f rawvideo -pix_fmt gray", "-ss 0.5");
  ASSERT_EQ(shown.size(), 180u * 320u);
  int marked = 0;
  // A point inside each corner's mark-sized square: the one with the mark is white in both.
  for (const auto& [x, y] : {std::pair{10, 10}, {170, 10}, {10, 310}, {170, 310}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const uint8_t* bgra = &picture.Pixels[(static_cast<size_t>(y) * picture.Width + x) * 4];
    const bool white = bgra[1] > 200;
    EXPECT_EQ(white, static_cast<uint8_t>(shown[static_cast<size_t>(y) * 180 + x]) > 200);
    marked += white;
  }
  EXPECT_EQ(marked, 1);
}

}  // namespace
}  // namespace vc::test
