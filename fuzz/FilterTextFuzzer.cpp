// The stored video filter text translation on any text: a translation or "Error opening filters!".
#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "media/FilterText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    vc::media::TranslateFilterText(text, [](const std::string&) {});
  } catch (const vc::base::EVelocastError&) {
  }
  return 0;
}
