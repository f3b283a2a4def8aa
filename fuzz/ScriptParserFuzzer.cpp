// The script parser on any text: statements and expression trees, or a script error.
#include <cstdint>
#include <string_view>

#include "scriptclip/ScriptError.h"
#include "scriptclip/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vc::scriptclip::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vc::scriptclip::TScriptError&) {
  }
  return 0;
}
