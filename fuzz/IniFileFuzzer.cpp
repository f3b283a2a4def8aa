// The INI reader on any file content, then the edits a profile save makes and the text it writes.
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "base/Errors.h"
#include "base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vc::base;
  try {
    TIniFile ini(vc::fuzz::WriteScratchFile(data, size, ".ini"));
    const int count = ini.KeyCount("Profile");
    ini.ReadString("Profile", "Description0", "");
    ini.ReadInteger("Profile", "Count", 0);
    ini.ReadBool("Other", "Flag", false);
    ini.WriteString("Profile", "Description" + std::to_string(count), "new\r\nvalue");
    ini.WriteInteger("New Section", "Count", count);
    ini.Text();
  } catch (const EVelocastError&) {
  }
  return 0;
}
