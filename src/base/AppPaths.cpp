/*
 * Works out per-user locations from the environment, falling back to the password database and
 * then to "/", and wraps two std::filesystem calls so they report failure by value instead of
 * throwing.
 */
#include "base/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vc::base {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ConfigRoot() {
  // The XDG rules ignore a relative value.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    std::string root = xdg;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
  }
  return HomeFolder() + "/.config";
}

std::string AppDataFolder() { return ConfigRoot() + "/Tamberlin/Velocast"; }

bool ForceDirectories(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Success is judged by the result, not by create_directories' error, so a folder that already
  // existed counts as created.
  return std::filesystem::is_directory(folder, ec);
}

int64_t FileSize(const std::string& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

}  // namespace vc::base
