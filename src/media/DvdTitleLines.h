#pragma once
// The text the scan helper writes on its standard output and its caller reads back:
//   titles COUNT
//   title NUMBER ANGLES HOURS MINUTES SECONDS DURATION CHAPTERS   (COUNT times, in title order)
//   chapter NUMBER START DURATION                                  (CHAPTERS times after its title)
//   end
// Durations and starts are 90 kHz ticks. Every line ends with '\n'; fields are single-space
// separated decimal numbers.
#include <optional>
#include <string>
#include <vector>

#include "media/DvdNav.h"

namespace vc::media {

// The most the IFO tables can express (16-bit title and chapter counts, 8-bit angle counts):
// a damaged disc the scan lists honestly stays within these, whatever a sound disc holds.
constexpr int32_t kMaxDvdTitles = 65535;
constexpr int32_t kMaxDvdChapters = 65535;
constexpr int32_t kMaxDvdAngles = 255;

std::string DvdTitleLines(const std::vector<TDvdTitle>& titles);

// The titles written by DvdTitleLines, with Path left empty; nothing when text is not exactly
// such a list (a helper that crashed half-way, or one that lies): a missing or extra line or
// field, a number out of its range, titles out of order, chapters not numbered 1, 2, ..., a
// split of the duration that does not match it. Memory grows with the text, not with the counts
// it claims.
std::optional<std::vector<TDvdTitle>> ParseDvdTitleLines(const std::string& text);

}  // namespace vc::media
