#pragma once
// The title scan runs in a short-lived helper process, velocast-dvdscan, because the DVD
// libraries can crash on a damaged disc whose IFO files pass our checks: its crash, its hang or
// its garbled answer becomes "Can not open DVD", and the program with its running conversions
// goes on. Playback of the chosen title stays in the program (TDvdStream), guarded by the IFO
// checks.
#include <chrono>
#include <string>
#include <vector>

#include "media/DvdNav.h"

namespace vc::media {

constexpr const char* kDvdScanProgramName = "velocast-dvdscan";
// How long a scan may take: a drive may first spin the disc up, and the scan starts each title
// once to count its angles.
constexpr std::chrono::milliseconds kDvdScanTimeout{60000};

// The helper the programs run: velocast-dvdscan in the running program's own folder, where the
// installation and the build tree put it; the path a TScopedDvdScanProgram names while one lives.
std::string DvdScanProgram();

// Runs program with path as its one argument (posix_spawn, no shell; its standard error is this
// process's) and reads the titles it lists (DvdTitleLines), each with Path set to path. Throws
// EVelocastError "Can not open DVD", after a line on standard error naming path and the reason
// when the helper could not start, ended by a signal, took longer than timeout (it is killed),
// failed otherwise than by not opening the DVD, or wrote anything but a title list.
std::vector<TDvdTitle> RunDvdScan(const std::string& program, const std::string& path,
                                  std::chrono::milliseconds timeout = kDvdScanTimeout);

// Points DvdScanProgram at another helper for as long as it lives, for tests that need a helper
// which crashes or hangs; the programs never make one.
class TScopedDvdScanProgram final {
 public:
  explicit TScopedDvdScanProgram(std::string program);
  ~TScopedDvdScanProgram();
  TScopedDvdScanProgram(const TScopedDvdScanProgram&) = delete;
  TScopedDvdScanProgram& operator=(const TScopedDvdScanProgram&) = delete;

 private:
  std::string FPrevious;
};

}  // namespace vc::media
