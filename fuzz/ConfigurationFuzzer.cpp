// The configuration loader on any file content. A refused file must leave the configuration as
// it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "base/Errors.h"
#include "tasks/AVConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vc::tasks::TAVConfiguration;
  TAVConfiguration configuration;
  configuration.OutputFolder = "/kept";
  try {
    configuration.LoadFromFile(vc::fuzz::WriteScratchFile(data, size, ".Xml"));
  } catch (const vc::base::EVelocastError&) {
    if (configuration.OutputFolder != "/kept") std::abort();
    return 0;
  }
  configuration.SaveToFile(vc::fuzz::ScratchFile(".saved.Xml"));
  return 0;
}
