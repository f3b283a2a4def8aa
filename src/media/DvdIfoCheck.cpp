#include "media/DvdIfoCheck.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "base/Format.h"

namespace vc::media {

namespace {

constexpr int64_t kSector = 2048;  // bytes
constexpr int32_t kMaxTitleSets = 99;

// Offsets of the header fields, in bytes from the start of the file.
constexpr size_t kLastIfoSector = 0x1C;
constexpr size_t kLastHeaderByte = 0x80;
constexpr size_t kTitleSetCount = 0x3E;   // VIDEO_TS.IFO only
constexpr size_t kFirstPlayPgc = 0x84;    // VIDEO_TS.IFO only: a byte offset
constexpr size_t kProgramChainHeader = 236;  // bytes of a program chain before its tables
constexpr uint32_t kTitleTable = 0xC4;       // VIDEO_TS.IFO: sector of the title table
constexpr uint32_t kManagerMenus = 0xC8;      // VIDEO_TS.IFO: sector of the menus' program chains
constexpr uint32_t kTitleSetChains = 0xCC;    // VTS_nn_0.IFO: sector of the titles' program chains
constexpr uint32_t kTitleSetMenus = 0xD0;     // VTS_nn_0.IFO: sector of the menus' program chains

// How a table begins: most with two 16-bit counts and the offset of their last byte, the VOBU
// address maps with that offset alone, the text table with a header of its own.
enum class TTableStart { Counts, LastByteOnly, Unchecked };

struct TTablePointer {
  size_t Offset;  // of the sector number in the header
  TTableStart Start;
};

// The tables within the IFO file; the menu and title VOB pointers point into other files.
constexpr TTablePointer kManagerTables[] = {
    {kTitleTable, TTableStart::Counts},    {kManagerMenus, TTableStart::Counts}, {0xCC, TTableStart::Counts},
    {0xD0, TTableStart::Counts},       {0xD4, TTableStart::Unchecked},    {0xD8, TTableStart::Counts},
    {0xDC, TTableStart::LastByteOnly},
};
constexpr TTablePointer kTitleSetTables[] = {
    {0xC8, TTableStart::Counts}, {kTitleSetChains, TTableStart::Counts}, {kTitleSetMenus, TTableStart::Counts},
    {0xD4, TTableStart::Counts}, {0xD8, TTableStart::Counts},       {0xDC, TTableStart::LastByteOnly},
    {0xE0, TTableStart::Counts}, {0xE4, TTableStart::LastByteOnly},
};

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t bigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

struct TFileCloser {
  void operator()(dvd_file_t* f) const { DVDCloseFile(f); }
};
using TFilePtr = std::unique_ptr<dvd_file_t, TFileCloser>;

class TIfoFile final {
 public:
  TIfoFile(dvd_file_t* file, std::string name) : FFile(file), FName(std::move(name)) {
    const ssize_t blocks = DVDFileSize(file);
    FBytes = blocks > 0 ? static_cast<int64_t>(blocks) * kSector : 0;  // whole sectors only
  }

  int64_t Bytes() const { return FBytes; }
  // Titles on the disc, for the jumps the commands of program chains make; 0 leaves them unchecked.
  void SetTitles(int32_t titles) { FTitles = titles; }
  // VIDEO_TS.IFO's chains run outside any title set, where jumps within a title set are not allowed.
  void SetManager(bool manager) { FManager = manager; }

  // The count at the start of the table the header field at offset points at (0 without one).
  int32_t TableCount(const uint8_t* header, size_t offset) {
    uint8_t count[2];
    const int64_t start = int64_t{bigEndian32(header + offset)} * kSector;
    return start != 0 && readAt(start, count, sizeof count) ? bigEndian16(count) : 0;
  }

  // The first sector, which holds the header.
  bool ReadHeader(uint8_t (&header)[kSector], std::string& problem) {
    if (FBytes < kSector || !readAt(0, header, kSector)) return fail(problem, "shorter than its header");
    return true;
  }

  // Every table the header points at, with its own length, within the file's sectors.
  bool TablesInside(const uint8_t* header, const TTablePointer* tables, size_t count, std::string& problem) {
    const uint32_t lastSector = bigEndian32(header + kLastIfoSector);
    if ((static_cast<int64_t>(lastSector) + 1) * kSector > FBytes)
      return fail(problem, base::Format("cut short (its header gives %lld bytes)",
                                        (static_cast<long long>(lastSector) + 1) * kSector));
    if (bigEndian32(header + kLastHeaderByte) >= kSector) return fail(problem, "its header runs past its first sector");
    for (size_t i = 0; i < count; ++i) {
      const uint32_t sector = bigEndian32(header + tables[i].Offset);
      if (sector == 0) continue;  // no such table
      if (sector > lastSector) return fail(problem, base::Format("a table at sector %u lies past its end", sector));
      if (!tableInside(sector, tables[i].Start))
        return fail(problem, base::Format("the table at sector %u runs past its end", sector));
    }
    return true;
  }

  // The program chain at byte start, its commands, program map and cells within [start, end).
  // libdvdread reads each of them with the counts the chain gives.
  bool ChainInside(int64_t start, int64_t end, std::string& problem) {
    uint8_t chain[kProgramChainHeader];
    if (start < 0 || start + static_cast<int64_t>(kProgramChainHeader) > end || !readAt(start, chain, sizeof chain))
      return fail(problem, base::Format("the program chain at byte %lld runs past its table", static_cast<long long>(start)));
    const int64_t programs = chain[2], cells = chain[3];
    const auto partInside = [&](size_t offsetField, int64_t bytes) {
      const uint16_t offset = bigEndian16(chain + offsetField);
      return offset == 0 || bytes == 0 || start + offset + bytes <= end;
    };
    bool inside = partInside(0xE6, programs) && partInside(0xE8, cells * 24) && partInside(0xEA, cells * 4);
    int64_t commandCount = 0;
    const uint16_t commands = bigEndian16(chain + 0xE4);
    if (inside && commands != 0) {
      uint8_t counts[8];
      inside = start + commands + 8 <= end && readAt(start + commands, counts, sizeof counts);
      commandCount = inside ? int64_t{bigEndian16(counts)} + bigEndian16(counts + 2) + bigEndian16(counts + 4) : 0;
      inside = inside && start + commands + 8 + 8 * commandCount <= end;
    }
    if (!inside)
      return fail(problem, base::Format("the program chain at byte %lld runs past its table", static_cast<long long>(start)));
    if (commandCount > 0 && !jumpsAllowed(start + commands + 8, commandCount))
      return fail(problem, base::Format("a command of the program chain at byte %lld jumps where it cannot",
                                        static_cast<long long>(start)));
    if (!programsStartAtCells(start + bigEndian16(chain + 0xE6), programs, cells))
      return fail(problem, base::Format("the program chain at byte %lld starts a program at a cell it does not have",
                                        static_cast<long long>(start)));
    return true;
  }

  // libdvdnav plays and lists chapters from a program's first cell on without checking that the
  // cell exists: each program must start at a cell of the chain, later programs at later cells.
  bool programsStartAtCells(int64_t map, int64_t programs, int64_t cells) {
    if (programs == 0 || map == 0) return true;
    uint8_t firstCells[255];
    if (!readAt(map, firstCells, static_cast<size_t>(programs))) return false;
    for (int64_t i = 0; i < programs; ++i)
      if (firstCells[i] < 1 || firstCells[i] > cells || (i > 0 && firstCells[i] <= firstCells[i - 1])) return false;
    return true;
  }

  // libdvdnav asserts that a jump to a title (JumpTT: 0x3n 0xn2, the title in the low 7 bits of
  // byte 5) names one of the disc's titles, and that jumps within a title set (0x3n 0xn3 and
  // 0x3n 0xn5) come from a title set's chains; its navigation runs the first-play chain as soon
  // as the titles are listed.
  bool jumpsAllowed(int64_t at, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      uint8_t command[8];
      if (!readAt(at + 8 * i, command, sizeof command)) return false;
      if ((command[0] & 0xF0) != 0x30) continue;  // not a jump
      const int jump = command[1] & 0x0F;
      const int32_t title = command[5] & 0x7F;
      if (jump == 2 && FTitles > 0 && (title < 1 || title > FTitles)) return false;
      if ((jump == 3 || jump == 5) && FManager) return false;
    }
    return true;
  }

  // A table of program chains at byte start, within the file up to end.
  bool ChainTableInside(int64_t start, int64_t end, std::string& problem) {
    return EntriesInside(start, end, problem, [&](int64_t entry, int64_t tableEnd) {
      return ChainInside(entry, tableEnd, problem);
    });
  }

  // The menus' program chains: a table of chain tables, one per language.
  bool MenuTablesInside(int64_t start, std::string& problem) {
    return EntriesInside(start, FBytes, problem, [&](int64_t entry, int64_t tableEnd) {
      return ChainTableInside(entry, tableEnd, problem);
    });
  }

 private:
  // Both table kinds start with a 16-bit entry count and the 32-bit offset of their last byte,
  // followed by 8-byte entries whose second half is an offset from the table's start. Each entry
  // goes to inside(entry's byte position, table's end) once the table is known to lie in [start, end).
  template <class Inside>
  bool EntriesInside(int64_t start, int64_t end, std::string& problem, Inside&& inside) {
    uint8_t head[8];
    if (start + 8 > end || !readAt(start, head, sizeof head)) return tableFail(problem, start);
    const int64_t count = bigEndian16(head);
    const int64_t tableEnd = start + bigEndian32(head + 4) + 1;
    if (tableEnd > end || start + 8 + 8 * count > tableEnd) return tableFail(problem, start);
    for (int64_t i = 0; i < count; ++i) {
      uint8_t entry[8];
      if (!readAt(start + 8 + 8 * i, entry, sizeof entry)) return tableFail(problem, start);
      if (!inside(start + bigEndian32(entry + 4), tableEnd)) return false;
    }
    return true;
  }

  bool readAt(int64_t offset, uint8_t* data, size_t length) {
    return DVDFileSeek(FFile, static_cast<int32_t>(offset)) == offset &&
           DVDReadBytes(FFile, data, length) == static_cast<ssize_t>(length);
  }

  bool tableInside(uint32_t sector, TTableStart start) {
    const int64_t at = static_cast<int64_t>(sector) * kSector;
    uint8_t head[8];
    switch (start) {
      case TTableStart::Counts:
        return readAt(at, head, 8) && at + bigEndian32(head + 4) < FBytes;
      case TTableStart::LastByteOnly:
        return readAt(at, head, 4) && at + bigEndian32(head) < FBytes;
      case TTableStart::Unchecked:
        return true;
    }
    return true;
  }

  bool tableFail(std::string& problem, int64_t start) const {
    return fail(problem, base::Format("the table at byte %lld runs past its end", static_cast<long long>(start)));
  }

  bool fail(std::string& problem, const std::string& reason) const {
    problem = FName + ": " + reason;
    return false;
  }

  dvd_file_t* FFile;
  std::string FName;
  int64_t FBytes = 0;  // the file's whole sectors
  int32_t FTitles = 0;
  bool FManager = false;
};

std::string ifoName(int32_t titleSet, dvd_read_domain_t domain) {
  const char* extension = domain == DVD_READ_INFO_FILE ? "IFO" : "BUP";
  if (titleSet == 0) return base::Format("VIDEO_TS.%s", extension);
  return base::Format("VTS_%02d_0.%s", titleSet, extension);
}

// The program chain table (or the menus' tables) the header field at offset points at, if any.
bool sectorTableInside(TIfoFile& ifo, const uint8_t* header, size_t offset, bool menus, std::string& problem) {
  const int64_t start = int64_t{bigEndian32(header + offset)} * kSector;
  if (start == 0) return true;
  return menus ? ifo.MenuTablesInside(start, problem) : ifo.ChainTableInside(start, ifo.Bytes(), problem);
}

// One IFO file and its copy, each checked when present (libdvdread reads the copy when the file
// itself fails). VIDEO_TS.IFO, checked first, gives the disc's counts.
struct TDiscCounts {
  int32_t TitleSets = 0;
  int32_t Titles = 0;
};

bool checkIfo(dvd_reader_t* reader, int32_t titleSet, TDiscCounts& disc, std::string& problem) {
  bool anyPresent = false;
  for (const dvd_read_domain_t domain : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
    TFilePtr file(DVDOpenFile(reader, titleSet, domain));
    if (!file) continue;
    anyPresent = true;
    TIfoFile ifo(file.get(), ifoName(titleSet, domain));
    uint8_t header[kSector];
    if (!ifo.ReadHeader(header, problem)) return false;
    if (titleSet == 0) {
      if (!ifo.TablesInside(header, kManagerTables, std::size(kManagerTables), problem)) return false;
      if (domain == DVD_READ_INFO_FILE) {
        disc.TitleSets = bigEndian16(header + kTitleSetCount);
        disc.Titles = ifo.TableCount(header, kTitleTable);
      }
      ifo.SetTitles(disc.Titles);
      ifo.SetManager(true);
      // The first-play chain sits in the header's sector, up to the header's last byte. libdvdnav
      // starts every disc with it and does not check that there is one.
      const uint32_t firstPlay = bigEndian32(header + kFirstPlayPgc);
      if (firstPlay == 0) {
        problem = ifoName(titleSet, domain) + ": no first-play program chain";
        return false;
      }
      if (!ifo.ChainInside(firstPlay, int64_t{bigEndian32(header + kLastHeaderByte)} + 1, problem) ||
          !sectorTableInside(ifo, header, kManagerMenus, true, problem))
        return false;
    } else {
      ifo.SetTitles(disc.Titles);
      if (!ifo.TablesInside(header, kTitleSetTables, std::size(kTitleSetTables), problem) ||
          !sectorTableInside(ifo, header, kTitleSetChains, false, problem) ||
          !sectorTableInside(ifo, header, kTitleSetMenus, true, problem))
        return false;
    }
  }
  if (titleSet == 0 && !anyPresent) {
    problem = "VIDEO_TS.IFO: missing";
    return false;
  }
  return true;
}

}  // namespace

bool DvdIfoFilesSound(dvd_reader_t* reader, std::string& problem) {
  TDiscCounts disc;
  if (!checkIfo(reader, 0, disc, problem)) return false;
  if (disc.TitleSets > kMaxTitleSets) {
    problem = base::Format("VIDEO_TS.IFO: %d title sets", disc.TitleSets);
    return false;
  }
  for (int32_t n = 1; n <= disc.TitleSets; ++n)
    if (!checkIfo(reader, n, disc, problem)) return false;
  return true;
}

}  // namespace vc::media
