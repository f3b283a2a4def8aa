/*
 * Writes a conversion's settings as their XML text to a file in one piece; if opening, writing or
 * closing fails, it prints the reason and removes whatever was left on disk.
 */
#include "app/cli/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tasks/ConversionSettings.h"

namespace vc::cli {

bool WriteSettingsFile(const tasks::TConversionSettings& settings, const std::string& file) {
  const std::string xml = settings.ToXml();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    if (out) out.close();
    if (out) return true;
  }
  // errno is taken at once, before fprintf can change it.
  const int error = errno;
  std::fprintf(stderr, "Cannot write %s: %s\n", file.c_str(), std::strerror(error));
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return false;
}

}  // namespace vc::cli
