// The preview shows a clip's colours as a player would: HDR tone-mapped to BT.709 as the
// conversions make it (not the washed-out picture of HLG samples read as SDR), and untagged HD
// read with the BT.709 matrix.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "preview/PictureGrab.h"
#include "support/ColourFixtures.h"
#include "support/Decode.h"
#include "support/TestSupport.h"

using namespace vc::preview;
using namespace vc::test;

namespace {

// Mean of each of the B, G and R bytes of a BGRA picture.
std::array<double, 3> channelMeans(const uint8_t* bgra, size_t bytes) {
  std::array<double, 3> sums{};
  for (size_t i = 0; i + 3 < bytes; i += 4)
    for (size_t c = 0; c < 3; ++c) sums[c] += bgra[i + c];
  for (double& sum : sums) sum /= static_cast<double>(bytes / 4);
  return sums;
}

TEST(ColourPreviewTest, HdrPicturesAreToneMappedForTheScreen) {
  TGrabRequest request;
  request.Source = HlgClip();
  request.At = 1.0;
  const auto pictures = GrabPictures(request);
  ASSERT_EQ(pictures.size(), 1u);
  const auto shown = channelMeans(pictures[0].Pixels.data(), pictures[0].Pixels.size());

  const std::string toneMapped = DecodeRaw(
      HlgClip(), "-vf " + ShellQuoted(kToneMapOracle) + " -frames:v 1 -f rawvideo -pix_fmt bgra", "-ss 1");
  const std::string untouched = DecodeRaw(HlgClip(), "-frames:v 1 -f rawvideo -pix_fmt bgra", "-ss 1");
  ASSERT_EQ(toneMapped.size(), pictures[0].Pixels.size());
  const auto oracle = channelMeans(reinterpret_cast<const uint8_t*>(toneMapped.data()), toneMapped.size());
  const auto plain = channelMeans(reinterpret_cast<const uint8_t*>(untouched.data()), untouched.size());
  // Untouched, green and red are 29 and 12 too bright; blue, 6.
  for (size_t c = 0; c < 3; ++c) {
    ASSERT_GT(std::abs(plain[c] - oracle[c]), 5.0) << "channel " << c;  // what the fault would show

    EXPECT_NEAR(shown[c], oracle[c], 2.0) << "channel " << c;
  }
}

TEST(ColourPreviewTest, UntaggedHdIsReadWithTheBt709Matrix) {
  TGrabRequest request;
  request.Source = SolidColourClip(1280, 720, TSolidColour::Bt709Untagged);
  const auto pictures = GrabPictures(request);
  ASSERT_EQ(pictures.size(), 1u);
  const uint8_t* middle = pictures[0].Pixels.data() + pictures[0].Pixels.size() / 2 / 4 * 4;
  // Read as BT.601, green and red would be 16 to 22 off.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(middle[c], kSolidColour[2 - c], 10) << "BGRA byte " << c;
}

}  // namespace
