#pragma once
// The title scan itself, run with the DVD libraries in the calling process. Only the scan helper
// (velocast-dvdscan) calls it: a damaged disc can crash the libraries, and the programs list
// titles through ListDvdTitles, which runs this scan in that helper.
#include <string>
#include <vector>

#include "media/DvdNav.h"

namespace vc::media {

// The titles of a source, in title order, skipping those the scan skips, each with the angle
// count its playback reports. Throws EVelocastError "Can not open DVD".
std::vector<TDvdTitle> ScanDvdTitles(const std::string& path);

}  // namespace vc::media
