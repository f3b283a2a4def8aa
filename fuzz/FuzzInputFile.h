#pragma once
// The readers under test that take a file name get the fuzzer's bytes through one scratch file
// per process and extension, rewritten for every input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace vc::fuzz {

// One file per extension, so a target that reads one scratch file and saves to another never
// writes over its own input.
inline const std::string& ScratchFile(const char* extension) {
  static std::map<std::string, std::string> paths;
  static const bool removedAtExit = std::atexit([] {
    for (const auto& [key, path] : paths) std::remove(path.c_str());
  }) == 0;
  (void)removedAtExit;
  auto [place, added] = paths.try_emplace(extension);
  if (added) place->second = "/tmp/velocast-fuzz-" + std::to_string(getpid()) + extension;
  return place->second;
}

inline const std::string& WriteScratchFile(const uint8_t* data, size_t size, const char* extension) {
  const std::string& path = ScratchFile(extension);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

}  // namespace vc::fuzz
