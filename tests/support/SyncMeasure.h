#pragma once
// Sync and field structure of a written file as the ffmpeg program reads it: the oracle for the
// flash-and-click fixtures (BroadcastFixtures.h) and for deinterlacing.
#include <string>
#include <vector>

namespace vc::test {

// s on the file's own clock (the times a player shows them at): the pictures of the first video
// stream whose mean luma is above half, and the instants the first audio stream's sound starts
// after at least 0.1 s of silence.
std::vector<double> FlashTimes(const std::string& file);
std::vector<double> ClickTimes(const std::string& file);

// ms by which each flash comes after (+) or before (-) the click nearest it; empty when the
// file has no flash or no click.
std::vector<double> FlashClickOffsets(const std::string& file);

// What the idet filter counts over the first video stream's pictures (multi-frame detection).
struct TFieldCounts {
  int TopFirst = 0;
  int BottomFirst = 0;
  int Progressive = 0;
  int Undetermined = 0;
  int Total() const { return TopFirst + BottomFirst + Progressive + Undetermined; }
};
TFieldCounts DetectFields(const std::string& file);

}  // namespace vc::test
