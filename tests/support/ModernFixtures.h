#pragma once
// Sources for today's encoders and containers, made with the ffmpeg program on first use and kept
// in the fixture folder like the others (support/Fixtures.h).
#include <string>

namespace vc::test {

// 2 s of testsrc2, 320x240 at 25 fps in 10-bit 4:2:0 (FFV1), with a 440 Hz tone at 48000 Hz
// stereo (PCM), in Matroska: a source deeper than 8 bits.
const std::string& DeepColourClip();

// 2 s, 160x120 at 25 fps, FFV1 without sound, in Matroska: one still picture held, and the test
// pattern under fresh noise in every picture. What a constant quality costs differs most between
// these two.
const std::string& StillClip();
const std::string& NoisyClip();
inline constexpr double kQualityClipSeconds = 2.0;

// 3 s in Matroska: H.264 320x240 at 25 fps, AAC stereo at 48000 Hz, an SRT track with two
// lines and two chapters ("One" 0-1.5 s, "Two" 1.5-3 s).
const std::string& ChapteredClip();

}  // namespace vc::test
