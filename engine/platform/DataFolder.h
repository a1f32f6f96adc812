#pragma once
// Where the game keeps its saved data on this machine.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The data folder: overrideDir when it is given (the --data-dir option), else
// $XDG_DATA_HOME/<appName>, else $HOME/.local/share/<appName>. The folder is created if missing.
// Throws std::runtime_error, naming the path and the reason, when it cannot be made.
std::filesystem::path resolveDataFolder(const std::string& overrideDir, std::string_view appName = "carpark");

}  // namespace engine
