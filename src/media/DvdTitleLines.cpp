/*
 * Writes a title list as the line text the header lays out and reads such text back strictly.
 * DvdTitleLines emits each title line followed by its chapter lines and closes with "end".
 * ParseDvdTitleLines walks the text one line at a time with takeLine, checks each line's keyword
 * and field count with isLine and each field's range with number, and gives up with nothing at the
 * first mismatch. Its only state is the unread rest of the text and the previous title number.
 */
#include "media/DvdTitleLines.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>

#include "base/Format.h"

namespace vc::media {

namespace {

// The fields of one line, and the text after it; false when no '\n' ends the line.
bool takeLine(std::string_view& text, std::vector<std::string_view>& fields) {
  // Splitting on single spaces turns a doubled space into an empty field, which number then
  // refuses: "title 1  2" gives the fields "title", "1", "", "2".
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  fields.clear();
  while (true) {
    const size_t space = line.find(' ');
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return true;
}

// A whole field of decimal digits (an optional '-' aside) within [low, high].
template <class T>
bool number(std::string_view field, T low, T high, T& value) {
  if (field.empty()) return false;
  // from_chars takes a leading '-' for signed types but no '+' or white space, and the end check
  // refuses trailing characters such as the "x" of "12x".
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size() && value >= low && value <= high;
}

bool isLine(const std::vector<std::string_view>& fields, std::string_view keyword, size_t count) {
  return fields.size() == count && fields[0] == keyword;
}

}  // namespace

std::string DvdTitleLines(const std::vector<TDvdTitle>& titles) {
  std::string text = base::Format("titles %zu\n", titles.size());
  for (const TDvdTitle& t : titles) {
    text += base::Format("title %d %d %d %d %d %lld %zu\n", t.Number, t.AngleCount, t.Hours, t.Minutes, t.Seconds,
                         static_cast<long long>(t.Duration), t.Chapters.size());
    for (const TDvdChapter& c : t.Chapters)
      text += base::Format("chapter %d %lld %lld\n", c.Number, static_cast<long long>(c.Start),
                           static_cast<long long>(c.Duration));
  }
  return text + "end\n";
}

std::optional<std::vector<TDvdTitle>> ParseDvdTitleLines(const std::string& text) {
  std::string_view rest(text);
  std::vector<std::string_view> fields;
  int32_t count = 0;
  if (!takeLine(rest, fields) || !isLine(fields, "titles", 2) || !number(fields[1], 0, kMaxDvdTitles, count))
    return std::nullopt;
  std::vector<TDvdTitle> titles;
  int32_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    TDvdTitle t;
    int32_t chapters = 0;
    // The lower bound previous + 1 makes title numbers strictly rising but allows gaps: after
    // title 3, a 3 or a 2 fails and a 5 passes.
    if (!takeLine(rest, fields) || !isLine(fields, "title", 8) ||
        !number(fields[1], previous + 1, kMaxDvdTitles, t.Number) ||
        !number(fields[2], 0, kMaxDvdAngles, t.AngleCount) || !number(fields[3], 0, INT32_MAX, t.Hours) ||
        !number(fields[4], 0, 59, t.Minutes) || !number(fields[5], 0, 59, t.Seconds) ||
        !number(fields[6], int64_t{0}, INT64_MAX, t.Duration) || !number(fields[7], 0, kMaxDvdChapters, chapters))
      return std::nullopt;
    // The split must match the 90 kHz duration: 324000000 ticks are 3600 s, so only hours 1,
    // minutes 0 and seconds 0 pass.
    const int64_t seconds = t.Duration / 90000;
    if (t.Hours != seconds / 3600 || t.Minutes != seconds / 60 % 60 || t.Seconds != seconds % 60) return std::nullopt;
    previous = t.Number;
    for (int32_t n = 1; n <= chapters; ++n) {
      TDvdChapter c;
      // The bounds n and n demand that the chapter's number equals its place, so the chapters read
      // 1, 2, 3 and so on.
      if (!takeLine(rest, fields) || !isLine(fields, "chapter", 4) || !number(fields[1], n, n, c.Number) ||
          !number(fields[2], int64_t{0}, INT64_MAX, c.Start) || !number(fields[3], int64_t{0}, INT64_MAX, c.Duration))
        return std::nullopt;
      t.Chapters.push_back(c);
    }
    titles.push_back(std::move(t));
  }
  // The empty rest refuses any text after "end\n", including a second list.
  if (!takeLine(rest, fields) || !isLine(fields, "end", 1) || !rest.empty()) return std::nullopt;
  return titles;
}

}  // namespace vc::media
