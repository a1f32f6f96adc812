#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

// An environment variable, or empty when it is unset.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::filesystem::path resolveDataFolder(const std::string& overrideDir, std::string_view appName) {
  namespace fs = std::filesystem;
  fs::path folder;
  if (!overrideDir.empty()) {
    folder = overrideDir;
  } else if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and to be ignored.
    folder = fs::path(xdg) / appName;
  } else if (std::string home = env("HOME"); !home.empty()) {
    folder = fs::path(home) / ".local" / "share" / appName;
  } else {
    throw std::runtime_error("cannot find a data folder: neither XDG_DATA_HOME nor HOME is set; use --data-dir");
  }

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) throw std::runtime_error("cannot create the data folder " + folder.string() + ": " + ec.message());
  return folder;
}

}  // namespace engine
