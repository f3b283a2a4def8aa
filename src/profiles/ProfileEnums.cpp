/*
 * Defines the display and value-name tables for the profile enumerations, and the named frame
 * sizes. Most tables are indexed by ordinal. The encoder choice lists instead pair each value with
 * its display name, which EncoderName searches, so the new encoders with ordinals from
 * kFirstNewEncoder get names too. The encoder value-name vectors are padded with empty names over
 * the unused ordinals, so each new encoder's name sits at its own ordinal.
 */
#include "profiles/ProfileEnums.h"

namespace vc::profiles {

// Holds only the first system's encoders, at ordinals 0 to 8; the new ones are named through
// VideoEncoderChoices.
const std::array<const char*, 9> VideoEncoderNames = {"H263", "H264",     "MPEG4", "WMV2", "MPEG2VIDEO",
                                                      "MSMPEGV3", "RV20", "XVID",  "FLV"};
const std::array<const char*, 8> AudioEncoderNames = {"AAC", "WMAV2",     "AC3", "MP2",
                                                      "MP3", "PCM_S16LE", "RA1", "AMR_NB"};
// There is one name per TCustomAVFormat ordinal, so index 0 is F_NONE.
const std::array<const char*, 17> FormatNames = {"NONE", "RM",  "MP4",  "ASF",  "AVI", "3GP", "3GP2", "FLV", "MOV",
                                                 "PSP",  "IPOD", "SVCD", "VCD", "VOB", "DVD", "WEBM", "AC3"};
// These are display labels in TCustomFrameRate order; index 0 is Original, for which
// FrameRateValue gives no rate.
const std::array<const char*, 8> FrameRateNames = {"Original", "14.99", "20", "23.97", "24", "25", "29.97", "30"};
const std::array<const char*, 2> ChannelNames = {"mono", "stereo"};
// In TVideoQualityMode order, with vqBitrate first.
const std::array<const char*, 2> QualityModeNames = {"Bit rate", "Constant quality"};

// Display names come from this table, not from the enumerator, so HEVC is offered as "H265".
const std::array<TEncoderChoice<TCustomVideoEncoder>, 12> VideoEncoderChoices = {{
    {TCustomVideoEncoder::H263, "H263"},
    {TCustomVideoEncoder::H264, "H264"},
    {TCustomVideoEncoder::MPEG4, "MPEG4"},
    {TCustomVideoEncoder::WMV2, "WMV2"},
    {TCustomVideoEncoder::MPEG2VIDEO, "MPEG2VIDEO"},
    {TCustomVideoEncoder::MSMPEGV3, "MSMPEGV3"},
    {TCustomVideoEncoder::RV20, "RV20"},
    {TCustomVideoEncoder::XVID, "XVID"},
    {TCustomVideoEncoder::FLV, "FLV"},
    {TCustomVideoEncoder::HEVC, "H265"},
    {TCustomVideoEncoder::AV1, "AV1"},
    {TCustomVideoEncoder::VP9, "VP9"},
}};
// Ends with OPUS and FLAC, the encoders at kFirstNewEncoder and after; every other value is listed
// at its own ordinal.
const std::array<TEncoderChoice<TCustomAudioEncoder>, 10> AudioEncoderChoices = {{
    {TCustomAudioEncoder::AAC, "AAC"},
    {TCustomAudioEncoder::WMAV2, "WMAV2"},
    {TCustomAudioEncoder::AC3, "AC3"},
    {TCustomAudioEncoder::MP2, "MP2"},
    {TCustomAudioEncoder::MP3, "MP3"},
    {TCustomAudioEncoder::PCM_S16LE, "PCM_S16LE"},
    {TCustomAudioEncoder::RA1, "RA1"},
    {TCustomAudioEncoder::AMR_NB, "AMR_NB"},
    {TCustomAudioEncoder::OPUS, "OPUS"},
    {TCustomAudioEncoder::FLAC, "FLAC"},
}};

namespace {
template <class E, size_t N>
const char* choiceName(const std::array<TEncoderChoice<E>, N>& choices, E value) {
  for (const auto& choice : choices)
    if (choice.Value == value) return choice.Name;
  // A value that is not listed, such as the unused video ordinal 9, gives an empty name.
  return "";
}

// Value names by ordinal; the ordinals between the first system's and ours name nothing.
std::vector<std::string> withNewEncoders(std::vector<std::string> names, std::initializer_list<const char*> added) {
  // For the audio names, 8 entries grow to 16 with empty names at 8 to 15, so OPUS lands at 16 and
  // FLAC at 17.
  names.resize(kFirstNewEncoder);
  names.insert(names.end(), added.begin(), added.end());
  return names;
}
}  // namespace

// This is a linear search over the choices; the returned text lives in the static table.
const char* EncoderName(TCustomVideoEncoder value) { return choiceName(VideoEncoderChoices, value); }
const char* EncoderName(TCustomAudioEncoder value) { return choiceName(AudioEncoderChoices, value); }

// Row 4's lone parenthesis and row 25's "678" are the names users have always seen.
const std::array<TFrameSize, 39> FrameSizes = {{
    {"Original", 0, 0},
    {"ntsc(720x480)", 720, 480},
    {"pal(720x576)", 720, 576},
    {"352x240", 352, 240},
    {"240x240)", 240, 240},
    {"368x208", 368, 208},
    {"spal(768x576)", 768, 576},
    {"720x406", 720, 406},
    {"480x320", 480, 320},
    {"sqcif(128x96)", 128, 96},
    {"qcif(176x144)", 176, 144},
    {"cif(352x288)", 352, 288},
    {"4cif(704x576)", 704, 576},
    {"16cif(1408x1152)", 1408, 1152},
    {"qqvga(160x120)", 160, 120},
    {"qvga(320x240)", 320, 240},
    {"vga(640x480)", 640, 480},
    {"svga(800x600)", 800, 600},
    {"xga(1024x768)", 1024, 768},
    {"uxga(1600x1200)", 1600, 1200},
    {"qxga(2048x1536)", 2048, 1536},
    {"sxga(1280x1024)", 1280, 1024},
    {"qsxga(2560x2048)", 2560, 2048},
    {"hsxga(5120x4096)", 5120, 4096},
    {"wvga(852x480)", 852, 480},
    {"wxga(1366x678)", 1366, 768},
    {"wsxga(1600x1024)", 1600, 1024},
    {"wuxga(1920x1200)", 1920, 1200},
    {"woxga(2560x1600)", 2560, 1600},
    {"wqsxga(3200x2048)", 3200, 2048},
    {"wquxga(3840x2400)", 3840, 2400},
    {"whsxga(6400x4096)", 6400, 4096},
    {"whuxga(7680x4800)", 7680, 4800},
    {"cga(320x200)", 320, 200},
    {"ega(640x350)", 640, 350},
    {"hd480(852x480)", 852, 480},
    {"hd720(1280x720)", 1280, 720},
    {"hd1080(1920x1080)", 1920, 1080},
    {"1440x1080", 1440, 1080},
}};

TAVFrameSize FrameSizeOf(int32_t width, int32_t height) {
  // Rows are indexed by TAVFrameSize ordinal, so the row index is the result. 852x480 is listed
  // twice, and the earlier wvga row wins, so fsHd480 is never returned; 0x0 matches row 0,
  // fsOriginal.
  for (size_t i = 0; i < FrameSizes.size(); ++i)
    if (FrameSizes[i].Width == width && FrameSizes[i].Height == height) return static_cast<TAVFrameSize>(i);
  return TAVFrameSize::fsOriginal;
}

const std::vector<std::string> AudioEncoderValueNames = withNewEncoders(
    {"AAC", "WMAV2", "AC3", "MP2", "MP3", "PCM_S16LE", "RA1", "AMR_NB"}, {"OPUS", "FLAC"});
const std::vector<std::string> AudioChannelsValueNames = {"mono1", "stereo2"};
// There is one name per TCustomAVFormat ordinal, 17 in all, matching FormatNames position for
// position.
const std::vector<std::string> FormatValueNames = {"F_NONE", "F_RM",   "F_MP4",  "F_ASF", "F_AVI", "F_3GP",
                                                   "F_3GP2", "F_FLV",  "F_MOV",  "F_PSP", "F_IPOD", "F_SVCD",
                                                   "F_VCD",  "F_VOB",  "F_DVD",  "F_WEBM", "F_AC3"};
// Video gets 9 names plus empty ordinals 9 to 15, then HEVC, AV1 and VP9 at 16 to 18.
const std::vector<std::string> VideoEncoderValueNames = withNewEncoders(
    {"H263", "H264", "MPEG4", "WMV2", "MPEG2VIDEO", "MSMPEGV3", "RV20", "XVID", "FLV"}, {"HEVC", "AV1", "VP9"});
const std::vector<std::string> FrameRateValueNames = {"rOriginal", "r1499", "r20",   "r2397",
                                                      "r24",       "r25",   "r2997", "r30"};
const std::vector<std::string> AspectRatioValueNames = {"AR_NONE", "AR4_3"};
const std::vector<std::string> TargetValueNames = {"pal", "ntsc", "film"};
const std::vector<std::string> ImageTypeValueNames = {"bitmap", "jpeg", "png", "gif", "tiff"};
// Eleven names, one per TPreset enumerator, in order.
const std::vector<std::string> PresetValueNames = {"basic",          "FastFirstPass", "SlowFirstPass", "Common",
                                                   "HighQuality",    "Best",          "LosslessFast",  "LosslessMedium",
                                                   "LosslessSlow",   "LosslessSlower", "LosslessMax"};

}  // namespace vc::profiles
