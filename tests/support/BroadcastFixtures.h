#pragma once
// Broadcast-like sources made with the ffmpeg program (cached like every fixture): interlaced
// pictures, and sound and pictures that start at different times, with a white flash in the
// picture and a click in the sound at the same instants so that sync can be measured
// (SyncMeasure.h).
#include <string>

namespace vc::test {

// Seconds of the first flash and click of every flash-and-click fixture; one more follows every second.
inline constexpr double kFirstFlashSeconds = 0.52;

// 2 s of 720x576 interlaced MPEG-2 at 25 pictures per second in a transport stream, each field
// from its own instant of a moving test pattern (so that a woven picture combs), with MP2 sound.
// topFirst: top field first (tt), else bottom field first (bb).
std::string InterlacedBroadcast(bool topFirst);

// 1 s of progressive 720x576 MPEG-2 and then 2 s of InterlacedBroadcast(true)'s pictures in one
// transport stream, without sound: the stream's header, read from its first pictures, says progressive.
std::string InterlacedAfterProgressive();

// 5 s of 320x240 MPEG-2 at 25 pictures per second with MP2 sound in a transport stream, the
// pictures starting 0.4 s after the sound, with flashes and clicks.
std::string LateVideoBroadcast();

// A phone-style clip: 5 s of 320x240 H.264 at a variable rate (every fifth of 25 pictures per
// second missing) with AAC in MP4, the pictures starting 0.4 s after the sound, with flashes and clicks.
std::string LateVideoPhoneClip();

// A DVD-Video folder (VIDEO_TS inside) of one 8 s PAL title with flashes and clicks, in chapters
// at 0, 2.8 and 5.2 s (on the 10-picture GOPs, which scene changes do not move).
std::string FlashClickDvd();

}  // namespace vc::test
