/*
 * Reads video filter options from the argument list into an ordered filter list. TakeFilterOption
 * dispatches on the current argument, and each reader consumes the option's value and any
 * qualifiers that follow by moving the caller's index through TOptionReadReader. Qualifiers are
 * accepted only directly after their --text or --subtitles; found anywhere else, they are an
 * error. Consecutive standard-filter parts share one filter while they follow its rendering order.
 * Every file the options name must exist as a regular file.
 */
#include "app/cli/FilterArgs.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/Format.h"
#include "profiles/LogoFilter.h"
#include "profiles/OverlayTextFilter.h"
#include "profiles/SubtitleFilter.h"
#include "profiles/VideoStdFilter.h"

namespace vc::cli {

// Printed after the convert usage, on its own lines.
const char* const kFilterUsage =
    "  video filters, applied in the order given:\n"
    "    --logo FILE[@X,Y]   a PNG picture with its top-left corner at X,Y (0,0)\n"
    "    --text TEXT --font FILE [--text-at X,Y] [--font-size N] [--text-color RRGGBB] [--bg-color RRGGBB]\n"
    "                        a text in a TrueType font at X,Y (0,0), size 1 to 72 (16), yellow; the\n"
    "                        background colour is kept with the settings but draws nothing, as in the wizard\n"
    "    --subtitles FILE --font FILE [--subtitle-color RRGGBB] [--codepage NAME]\n"
    "                        burned-in subtitles (SSA, ASS, SRT, text), yellow, in character set NAME\n"
    "    --vflip  --hflip  --negate  --rotate DEG (0 to 359, clockwise)\n"
    "    --box X,Y,W,H,COLOUR  a box outline in one of Black, Maroon, Green, Olive, Navy, Purple, Teal, Gray,\n"
    "                        Silver, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White\n";

namespace {

// The colours the dialogs start with, as TColor (red in the low byte).
constexpr profiles::TColor kYellow = 0x00FFFF;
// With red in the low byte, 0x00FFFF sets red and green, which is yellow, and 0xFF0000 sets blue
// alone.
constexpr profiles::TColor kBlue = 0xFF0000;

// The standard-filter dialog's colour list; the box stores the chosen name.
const char* const kBoxColours[] = {"Black",  "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
                                   "Silver", "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

// The parts of a standard filter in the order it renders them.
enum class TStdPart { VFlip, HFlip, Box, Negate, Rotate };

// Always returns false, so readers can end with return fail(...). The format takes up to two %s; b
// is empty for formats that use only one.
bool fail(const char* format, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, format, a.c_str(), b.c_str());
  std::fputc('\n', stderr);
  return false;
}

// Whole numbers separated by commas, exactly count of them.
bool parseNumbers(const std::string& text, size_t count, std::vector<int32_t>& numbers) {
  // Splits on commas and parses each piece. For example, "10,20" with a count of 2 gives {10, 20},
  // while "5" stops after one number and fails.
  numbers.clear();
  size_t start = 0;
  while (numbers.size() < count) {
    const size_t comma = text.find(',', start);
    int32_t n = 0;
    if (!base::TryParseInt32(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), n))
      return false;
    numbers.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return numbers.size() == count && text.find(',', start) == std::string::npos;
}

// "RRGGBB" (or "#RRGGBB", "0xRRGGBB") as a TColor.
std::optional<profiles::TColor> parseColour(std::string text) {
  // A leading "#", or a "0x"/"0X" when more follows, is dropped. What remains must be exactly six
  // hex digits.
  if (!text.empty() && text[0] == '#')
    text.erase(0, 1);
  else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.erase(0, 2);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  const auto rgb = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
  // Swaps the red and blue bytes: "FF8000" reads as 0xFF8000 and becomes the TColor 0x0080FF.
  return static_cast<profiles::TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// The text as the dialog's memo hands it over: every line ends in CR LF.
std::string memoText(std::string text) {
  // One trailing LF and then one trailing CR are removed, so a final line break does not add an
  // empty line.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string lines;
  // Each LF, a CRLF pair, and the end of the text all become one CRLF. A CR without a following LF
  // is kept. For example, "a\nb\n" gives "a\r\nb\r\n".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines += "\r\n";
    } else if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      lines += text[i];
    }
  }
  return lines;
}

std::string trimmed(const std::string& text) {
  // Text made only of blanks gives an empty string.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool existingFile(const std::string& option, const std::string& path) {
  std::error_code error;
  // Only a regular file passes. A folder, a missing name or a failed test fails with a message
  // naming the option.
  if (std::filesystem::is_regular_file(path, error)) return true;
  return fail("%s: there is no file %s", option, path);
}

// Reads the values of the options and their qualifiers; i moves over what it reads.
class TOptionReadReader final {
 public:
  // Holds a reference to the caller's index, so every step it takes is still in effect when the
  // argument loop resumes.
  TOptionReadReader(const TArgs& args, size_t& i) : FArgs(args), FIndex(i) {}

  // This is the argument the index points at now: after Value it is the value, and after
  // NextIsOneOf it is the qualifier.
  const std::string& Option() const { return FArgs[FIndex]; }

  bool Value(std::string& out) {
    // The next argument is taken whatever it is, even one that starts with "--".
    if (FIndex + 1 >= FArgs.size()) return fail("%s needs a value", Option());
    out = FArgs[++FIndex];
    return true;
  }

  // Steps onto the next argument when it is one of qualifiers.
  bool NextIsOneOf(std::initializer_list<const char*> qualifiers) {
    // Only an exact match steps forward; otherwise the index stays on the last argument read.
    if (FIndex + 1 >= FArgs.size()) return false;
    for (const char* q : qualifiers)
      if (FArgs[FIndex + 1] == q) {
        ++FIndex;
        return true;
      }
    return false;
  }

 private:
  const TArgs& FArgs;
  size_t& FIndex;
};

bool readLogo(TOptionReadReader& reader, TFilterList& filters) {
  // The option is copied before Value moves the index, because afterwards Option() names the
  // value.
  const std::string option = reader.Option();
  std::string value;
  if (!reader.Value(value)) return false;
  auto logo = std::make_unique<profiles::TLogoFilter>();
  logo->LogoFile = value;
  // "@X,Y" only when it reads as a position, so a file name with an "@" of its own stays whole.
  std::vector<int32_t> at;
  const size_t sign = value.rfind('@');
  if (sign != std::string::npos && sign > 0 && parseNumbers(value.substr(sign + 1), 2, at)) {
    logo->LogoFile = value.substr(0, sign);
    logo->X = at[0];
    logo->Y = at[1];
  }
  // The file test uses the name after any position was split off.
  if (!existingFile(option, logo->LogoFile)) return false;
  filters.push_back(std::move(logo));
  return true;
}

bool readColourValue(TOptionReadReader& reader, profiles::TColor& colour) {
  const std::string option = reader.Option();
  std::string value;
  if (!reader.Value(value)) return false;
  const auto parsed = parseColour(value);
  if (!parsed) return fail("%s takes a colour as RRGGBB in hexadecimal, not '%s'", option, value);
  colour = *parsed;
  return true;
}

bool readText(TOptionReadReader& reader, TFilterList& filters) {
  auto text = std::make_unique<profiles::TOverlayTextFilter>();
  // The defaults are set first, so qualifiers only override them.
  text->FontSize = 16;
  text->FontColor = kYellow;
  text->BgColor = kBlue;
  std::string value;
  if (!reader.Value(value)) return false;
  if (trimmed(value).empty()) return fail("--text needs a text that is not blank", {});
  text->Text = memoText(value);
  // Qualifiers come in any order and may repeat, with the later value winning. The loop ends at
  // the first argument that is not one of them.
  while (reader.NextIsOneOf({"--font", "--text-at", "--font-size", "--text-color", "--bg-color"})) {
    const std::string option = reader.Option();
    if (option == "--font") {
      if (!reader.Value(text->FontFile)) return false;
    } else if (option == "--text-at") {
      std::vector<int32_t> at;
      if (!reader.Value(value)) return false;
      if (!parseNumbers(value, 2, at) || at[0] < 0 || at[1] < 0)
        return fail("--text-at takes X,Y from 0, not '%s'", value);
      text->X = at[0];
      text->Y = at[1];
    } else if (option == "--font-size") {
      if (!reader.Value(value)) return false;
      if (!base::TryParseInt32(value, text->FontSize) || text->FontSize < 1 || text->FontSize > 72)
        return fail("--font-size takes 1 to 72, not '%s'", value);
    } else if (!readColourValue(reader, option == "--text-color" ? text->FontColor : text->BgColor)) {
      return false;
    }
  }
  // The font is required but checked after the loop, so --font may come anywhere among the
  // qualifiers.
  if (text->FontFile.empty()) return fail("--text needs --font FILE (a TrueType font) after it", {});
  if (!existingFile("--font", text->FontFile)) return false;
  filters.push_back(std::move(text));
  return true;
}

bool readSubtitles(TOptionReadReader& reader, TFilterList& filters) {
  auto subtitles = std::make_unique<profiles::TSubtitleFilter>();
  subtitles->FontColor = kYellow;
  // The subtitle file is checked before its qualifiers are read.
  if (!reader.Value(subtitles->SubtitleFile)) return false;
  if (!existingFile("--subtitles", subtitles->SubtitleFile)) return false;
  while (reader.NextIsOneOf({"--font", "--subtitle-color", "--codepage"})) {
    const std::string option = reader.Option();
    if (option == "--font") {
      if (!reader.Value(subtitles->FontFile)) return false;
    } else if (option == "--codepage") {
      std::string value;
      if (!reader.Value(value)) return false;
      // The code page is stored trimmed; its name is not checked here.
      subtitles->CodePage = trimmed(value);
    } else if (!readColourValue(reader, subtitles->FontColor)) {
      return false;
    }
  }
  if (subtitles->FontFile.empty()) return fail("--subtitles needs --font FILE (a TrueType font) after it", {});
  if (!existingFile("--font", subtitles->FontFile)) return false;
  filters.push_back(std::move(subtitles));
  return true;
}

// Gives the latest part, in rendering order, that the filter already holds, or -1 when it holds
// none.
int highestPart(const profiles::TVideoStdFilter& f) {
  if (f.Rotate) return static_cast<int>(TStdPart::Rotate);
  if (f.Negate) return static_cast<int>(TStdPart::Negate);
  if (f.DrawBox) return static_cast<int>(TStdPart::Box);
  if (f.HorizontalFilip) return static_cast<int>(TStdPart::HFlip);
  if (f.VerticalFilp) return static_cast<int>(TStdPart::VFlip);
  return -1;
}

// The standard filter the part goes into: the last filter of the list when it renders its parts
// before this one, otherwise a new one at the end.
profiles::TVideoStdFilter& stdFilterFor(TStdPart part, TFilterList& filters) {
  // "--vflip --negate" share one filter, since VFlip renders before Negate. "--negate --vflip"
  // makes two filters. A repeated part, or a last filter that is not a standard one such as a
  // logo, also starts a new filter.
  auto* last = filters.empty() ? nullptr : dynamic_cast<profiles::TVideoStdFilter*>(filters.back().get());
  if (last && highestPart(*last) < static_cast<int>(part)) return *last;
  auto created = std::make_unique<profiles::TVideoStdFilter>();
  // The dialog's own values for the parts left off.
  created->Degree = 45;
  created->BColor = "Black";
  auto& filter = *created;
  filters.push_back(std::move(created));
  return filter;
}

bool readStdPart(TOptionReadReader& reader, TFilterList& filters) {
  const std::string option = reader.Option();
  if (option == "--vflip") {
    stdFilterFor(TStdPart::VFlip, filters).VerticalFilp = true;
  } else if (option == "--hflip") {
    stdFilterFor(TStdPart::HFlip, filters).HorizontalFilip = true;
  } else if (option == "--negate") {
    stdFilterFor(TStdPart::Negate, filters).Negate = true;
  } else if (option == "--rotate") {
    std::string value;
    int32_t degrees = 0;
    if (!reader.Value(value)) return false;
    if (!base::TryParseInt32(value, degrees) || degrees < 0 || degrees > 359)
      return fail("--rotate takes whole degrees from 0 to 359, not '%s'", value);
    auto& filter = stdFilterFor(TStdPart::Rotate, filters);
    filter.Rotate = true;
    filter.Degree = degrees;
  } else {
    std::string value;
    if (!reader.Value(value)) return false;
    // The colour follows the last comma and matches a list name ignoring case, but the list's own
    // spelling is stored. For example, "10,10,100,50,red" stores "Red".
    const size_t comma = value.rfind(',');
    const std::string name = comma == std::string::npos ? std::string() : value.substr(comma + 1);
    std::vector<int32_t> box;
    const char* colour = nullptr;
    for (const char* c : kBoxColours)
      if (base::SameText(c, name)) colour = c;
    // A missing comma, anything other than four numbers, or an unknown colour all give the same
    // message.
    if (comma == std::string::npos || !parseNumbers(value.substr(0, comma), 4, box) || !colour)
      return fail("--box takes X,Y,W,H,COLOUR with a colour of the list, not '%s'", value);
    auto& filter = stdFilterFor(TStdPart::Box, filters);
    filter.DrawBox = true;
    filter.BX = box[0];
    filter.BY = box[1];
    filter.BWidth = box[2];
    filter.BHeight = box[3];
    filter.BColor = colour;
  }
  return true;
}

}  // namespace

// Returns None for an argument that is not a filter option, so the command line handles it. Taken
// means a reader succeeded and i now sits on the last argument it used. Invalid means a message
// has already been printed; a qualifier found on its own is Invalid too.
TOptionRead TakeFilterOption(const TArgs& args, size_t& i, TFilterList& filters) {
  const std::string& a = args[i];
  TOptionReadReader reader(args, i);
  bool read = false;
  if (a == "--logo") {
    read = readLogo(reader, filters);
  } else if (a == "--text") {
    read = readText(reader, filters);
  } else if (a == "--subtitles") {
    read = readSubtitles(reader, filters);
  } else if (a == "--vflip" || a == "--hflip" || a == "--negate" || a == "--rotate" || a == "--box") {
    read = readStdPart(reader, filters);
  } else if (a == "--font" || a == "--text-at" || a == "--font-size" || a == "--text-color" || a == "--bg-color" ||
             a == "--subtitle-color" || a == "--codepage") {
    std::fprintf(stderr, "%s belongs right after the --text or --subtitles it qualifies\n", a.c_str());
  } else {
    return TOptionRead::None;
  }
  return read ? TOptionRead::Taken : TOptionRead::Invalid;
}

}  // namespace vc::cli
