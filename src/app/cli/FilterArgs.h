#pragma once
// The video filter options of velocast-cli convert. Each option builds the filter object the
// wizard's filter page would add, with the dialog's defaults for what the option leaves out, so a
// conversion from the terminal stores the same VideoFilters text as one from the desktop:
//   --logo FILE[@X,Y]
//   --text TEXT --font FILE [--text-at X,Y] [--font-size N] [--text-color RRGGBB] [--bg-color RRGGBB]
//   --subtitles FILE --font FILE [--subtitle-color RRGGBB] [--codepage NAME]
//   --vflip  --hflip  --negate  --rotate DEG  --box X,Y,W,H,COLOURNAME
// The options that qualify --text and --subtitles follow their filter option directly.
//
// The standard operations share one TVideoStdFilter as long as the filter's fixed part order
// (vflip, hflip, drawbox, negate, rotate) keeps the order they were given in: "--vflip --hflip
// --rotate 45" is one filter, as ticking the three boxes in the standard-filter dialog makes it;
// "--rotate 90 --vflip" is two filters, because one filter would flip before it turns.
#include <cstddef>
#include <memory>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOptions.h"
#include "profiles/AVFilter.h"

namespace vc::cli {

using TFilterList = std::vector<std::unique_ptr<profiles::TAVFilter>>;

// Reads the filter option at args[i] with its values and qualifiers and appends (or merges) its
// filter into filters: None when args[i] is not a filter option, Invalid (after a message) when
// it cannot make a filter. A reader of the commands' option tables.
TOptionRead TakeFilterOption(const TArgs& args, size_t& i, TFilterList& filters);

// Usage lines for the filter options, indented for the usage texts.
extern const char* const kFilterUsage;

}  // namespace vc::cli
