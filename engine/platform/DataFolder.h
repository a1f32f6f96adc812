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

// An exclusive advisory lock (flock) on a file beside the store in the data folder, held until the
// object is destroyed or the process ends, however it ends. One copy of the game per folder: a
// second copy would read the store as it was when it opened it and write over the first's saves.
class DataFolderLock {
 public:
  enum class State {
    Held,           // this process holds the folder
    HeldElsewhere,  // another process holds it; nothing in the folder was changed
    Failed,         // the lock file could not be opened or locked (see error())
  };
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& file() const { return file_; }

  static constexpr const char* kFileName = "carpark.lock";

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  State state_ = State::Failed;
  std::string error_;
};

}  // namespace engine
