// A copy of the DVD fixture with one IFO file cut short or one byte changed: listing its titles
// fails with the program's message or skips the damaged title, and never ends the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "media/DvdNav.h"
#include "media/DvdSources.h"
#include "support/DvdFixture.h"
#include "support/TestSupport.h"

using namespace vc::media;
using namespace vc::test;
namespace fs = std::filesystem;

namespace {

struct TDamage {
  const char* What;
  const char* File;      // in VIDEO_TS
  uintmax_t CutTo;       // bytes kept; 0: not cut
  std::streamoff Byte;   // offset of the byte changed; -1: none
  uint8_t Value;
};

// The fixture's folder copied into dir with the damage applied; the path to open.
std::string damagedCopy(const TTempDir& dir, const TDamage& damage) {
  const fs::path copy = fs::path(dir.Path()) / "DVD";
  fs::copy(DvdFixture().Folder, copy, fs::copy_options::recursive);
  const fs::path file = copy / "VIDEO_TS" / damage.File;
  if (damage.CutTo > 0) fs::resize_file(file, damage.CutTo);
  if (damage.Byte >= 0) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(damage.Byte);
    stream.put(static_cast<char>(damage.Value));
  }
  return copy.string();
}

std::vector<int32_t> titleNumbers(const std::string& path) {
  std::vector<int32_t> numbers;
  for (const TDvdTitle& title : ListDvdTitles(path)) numbers.push_back(title.Number);
  return numbers;
}

}  // namespace

TEST(DamagedDvd, AnIfoFileCutShortOrWithABrokenTableCannotBeOpened) {
  const TDamage cases[] = {
      // libdvdread frees a table twice on these.
      {"manager cut to one sector", "VIDEO_TS.IFO", 2048, -1, 0},
      {"manager cut inside its second sector", "VIDEO_TS.IFO", 3000, -1, 0},
      {"manager cut one byte short of two sectors", "VIDEO_TS.IFO", 4095, -1, 0},
      {"manager cut by one byte", "VIDEO_TS.IFO", 6143, -1, 0},
      {"title set cut inside its tables", "VTS_01_0.IFO", 6000, -1, 0},
      // First-play chain with 65,000 commands the file does not hold, or none at all.
      {"first-play command count", "VIDEO_TS.IFO", 0, 0x4EC, 0xFF},
      {"no first-play chain", "VIDEO_TS.IFO", 0, 0x86, 0x00},
      // A title chain that starts far outside its table, or inside it at the wrong place.
      {"title chain offset past the file", "VTS_01_0.IFO", 0, 0x100D, 0xFF},
      {"title chain offset past its table", "VTS_01_0.IFO", 0, 0x100F, 0x19},
      // The first-play chain jumps to title 27 of two, or within a title set it is not in
      // (libdvdnav asserts on both).
      {"first-play jump target", "VIDEO_TS.IFO", 0, 0x4F9, 27},
      {"first-play jump within a title set", "VIDEO_TS.IFO", 0, 0x4F5, 0x03},
      // Title 1's programs start at cell 0 (libdvdnav asserts) or at cell 255 of a chain of three.
      {"program map at cell 0", "VTS_01_0.IFO", 0, 0x1114, 0x00},
      {"program map past the cells", "VTS_01_0.IFO", 0, 0x1115, 0xFF},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.What);
    TTempDir dir;
    const std::string path = damagedCopy(dir, damage);
    EXPECT_EQ(TDvdNav::Open(path), nullptr);
    try {
      ListDvdTitles(path);
      ADD_FAILURE() << "the titles were listed";
    } catch (const vc::base::EVelocastError& e) {
      EXPECT_STREQ(e.what(), "Can not open DVD");
    }
  }
}

TEST(DamagedDvd, ATitleWhoseChaptersPointOutsideItsChainIsSkipped) {
  const TDamage cases[] = {
      // The manager gives title 1 more chapters than its title set lists.
      {"chapter count of title 1", "VIDEO_TS.IFO", 0, 0x80B, 0xFF},
      // No chapters for title 1: libdvdnav frees the chapter table it still hands out.
      {"no chapters for title 1", "VIDEO_TS.IFO", 0, 0x80B, 0x00},
      // Title 2's chapter starts at program 0, or at a program its chain does not have.
      {"program 0 for title 2", "VTS_01_0.IFO", 0, 0x81F, 0x00},
      {"program 9 for title 2", "VTS_01_0.IFO", 0, 0x81F, 0x09},
  };
  const std::vector<std::vector<int32_t>> listed = {{2}, {2}, {1}, {1}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].What);
    TTempDir dir;
    EXPECT_EQ(titleNumbers(damagedCopy(dir, cases[i])), listed[i]);
  }
}
