#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : file_(folder / kFileName) {
  // Opened without truncating and never written: the lock lives in the kernel, not in the file.
  // Close-on-exec keeps a launched browser from holding the folder after the game has gone.
  do {
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fd_ < 0 && errno == EINTR);
  // A lock file this user may not write (left by another user, a read-only mount) still locks.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    state_ = State::HeldElsewhere;
    error_ = "the game is already running with the data folder " + folder.string();
  } else {
    error_ = "cannot lock " + file_.string() + ": " + std::strerror(err);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
