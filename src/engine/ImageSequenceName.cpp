/*
 * Turns the name of an output that a muxer writes one file per picture into a frame-number
 * pattern, and tells which file a conversion actually writes first. splitName cuts a name into its
 * head, its trailing digits and its extension. ImageSequencePattern swaps those digits for "%d",
 * or "%0Nd" for a zero-padded number, and escapes every other '%'. FirstWrittenFile guesses the
 * muxer and, for a muxer that writes a file per picture, expands the pattern with frame number 1.
 */
#include "engine/ImageSequenceName.h"

#include <cctype>
#include <cstring>

#include "base/Format.h"

namespace vc::engine {

namespace {

struct TNameParts {
  std::string Head;    // folder and the name up to its trailing number
  std::string Digits;  // the trailing number, possibly empty
  std::string Tail;    // the extension with its dot, possibly empty
};

TNameParts splitName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = fileName.find_last_of('.');
  // With no dot, or a dot only in a folder name before nameStart, there is no extension and the
  // tail is empty.
  if (dot == std::string::npos || dot < nameStart) dot = fileName.size();
  size_t digits = dot;
  while (digits > nameStart && std::isdigit(static_cast<unsigned char>(fileName[digits - 1]))) --digits;
  return {fileName.substr(0, digits), fileName.substr(digits, dot - digits), fileName.substr(dot)};
}

std::string escapePercent(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

bool WritesFilePerPicture(const AVOutputFormat* muxer) {
  return muxer && ((muxer->flags & AVFMT_NEEDNUMBER) || std::strcmp(muxer->name, "image2") == 0);
}

std::string ImageSequencePattern(const std::string& fileName) {
  if (av_filename_number_test(fileName.c_str())) return fileName;
  const TNameParts parts = splitName(fileName);
  // A number written with leading zeros keeps its width.
  const bool padded = parts.Digits.size() > 1 && parts.Digits[0] == '0';
  // "007" has width 3 and a leading zero, so the format gives "%03d". A single "0", "12" or no
  // digits at all gets plain "%d".
  const std::string number = padded ? base::Format("%%0%dd", static_cast<int>(parts.Digits.size())) : "%d";
  return escapePercent(parts.Head) + number + escapePercent(parts.Tail);
}

std::string FirstWrittenFile(const std::string& fileName, const std::string& outputFormat) {
  const AVOutputFormat* muxer =
      av_guess_format(outputFormat.empty() ? nullptr : outputFormat.c_str(), fileName.c_str(), nullptr);
  if (!muxer || !WritesFilePerPicture(muxer)) return fileName;
  // The image muxer numbers its files from 1.
  std::string first(fileName.size() + 32, '\0');
  if (av_get_frame_filename(first.data(), static_cast<int>(first.size()), ImageSequencePattern(fileName).c_str(), 1) < 0)
    return fileName;
  first.resize(std::strlen(first.c_str()));
  return first;
}

}  // namespace vc::engine
