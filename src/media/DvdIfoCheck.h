#pragma once
// Checks of a DVD's IFO files made before libdvdread parses them. libdvdread 6.1 frees a table
// twice when an IFO is cut short, and libdvdnav follows program chains, program maps and title
// jumps without bounds, so a damaged disc would end the process instead of failing to open.
// Checked from the raw bytes: each IFO's header; that every table the header points at, and the
// table's own length, lie within the file; that every program chain with its commands, program
// map and cells lies within its table; that programs start at cells of their chain; and that
// commands jump only to titles of the disc, and within a title set only from its own chains.
#include <string>

extern "C" {
#include <dvdread/dvd_reader.h>
}

namespace vc::media {

// True when the IFO files that reader's disc holds (VIDEO_TS.IFO and the VTS_nn_0.IFO of each
// title set it lists, and their .BUP copies) pass the checks. Otherwise false, with problem
// naming the file and what is wrong with it.
bool DvdIfoFilesSound(dvd_reader_t* reader, std::string& problem);

}  // namespace vc::media
