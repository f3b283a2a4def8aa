#pragma once
// Media files the tests read, made with the ffmpeg program on first use and kept in the build
// folder's fixture folder (VELOCAST_FIXTURE_DIR), so every suite and every run after the first
// finds them ready.
#include <string>

namespace vc::test {

// The start of every ffmpeg command line the fixture makers run: no prompts, errors only.
inline constexpr const char* kFfmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";

// The file name made by script, a shell text run in a private work folder with $OUT naming the
// file to write; kept as VELOCAST_FIXTURE_DIR/folder/<tag>/name. The tag is taken from the
// script's text, so a changed recipe never meets a file an older one made. Throws with the
// script's messages when it fails.
std::string CachedFixture(const std::string& folder, const std::string& name, const std::string& script);

// CachedFixture of ffmpeg run with arguments (its inputs and codecs; the output file is added).
std::string FfmpegFixture(const std::string& folder, const std::string& name, const std::string& arguments);

// A 3 s clip, 160x120 test pattern at 25 fps and a 440 Hz tone at 44100 Hz (Matroska, MPEG-4
// part 2 and MP2): quick to convert, for tests about what happens around a conversion.
const std::string& SmallClip();
inline constexpr double kSmallClipSeconds = 3.0;

// A 6 s clip, 160x120 test pattern at 25 fps in H.264 without B-pictures, whose only key frames
// are at 0 s and 5 s: a seek between them has four seconds of pictures to decode.
const std::string& SparseKeyFrameClip();

// A Matroska file with one audio track labelled AC-3 that holds MP3 data: a valid file none of
// whose packets decode.
const std::string& MislabelledAudio();

// A 16x12 PNG, left half red and right half blue: a logo whose position and orientation show in
// the pictures it is drawn on.
const std::string& LogoPicture();

// A phone's portrait recording: 2 s of H.264 (yuv420p) and AAC in MP4 at a variable frame rate
// (30 fps with every fifth picture left out), the pictures stored sideways at 320x180 with a
// display matrix that turns them 90 degrees counterclockwise (ffprobe: rotation=90). Dark grey
// with a white 40x40 mark in the stored picture's top-left corner.
const std::string& PortraitPhoneClip();
inline constexpr int kPortraitMark = 40;  // pixels: the side of PortraitPhoneClip's mark

// 1 s at 25 fps of width x height square pixels (any size, odd ones too) in FFV1 and Matroska,
// dark grey with a white mark of a quarter of the smaller side in the top-left corner, and a
// 440 Hz tone.
std::string SizedClip(int width, int height);

// A 5 s Matroska file with several tracks: H.264 320x240 at 25 fps; audio 1 AC-3 5.1 48 kHz,
// "ger", titled "Surround", the default track; audio 2 AAC stereo 44.1 kHz, "eng", "Stereo";
// a SubRip track "fra" with two lines (0.5-2.5 s "Hello there", 3-4.5 s "Second line"); two
// chapters ("One" 0-2 s, "Two" 2-5 s).
const std::string& MultiTrackClip();

}  // namespace vc::test
