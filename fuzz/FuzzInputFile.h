#pragma once
// The readers under test that take a file name get the fuzzer's bytes through one scratch file
// per process, rewritten for every input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vc::fuzz {

inline const std::string& ScratchFile(const char* extension) {
  static const std::string path = "/tmp/velocast-fuzz-" + std::to_string(getpid()) + extension;
  static const bool removedAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)removedAtExit;
  return path;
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
