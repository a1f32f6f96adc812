#pragma once
// Helpers shared by the preferences tests: a scratch folder and running code in a child process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"

namespace prefs_test {

// A fresh folder under the system temp folder, removed with everything in it at scope end.
struct ScratchDir : testsupport::TempDir {
  ScratchDir() : TempDir("carpark-prefs") {}
};

// Runs fn in a forked child and returns its exit status (or -signal when a signal ended it). The
// child leaves through _exit so that nothing of the test framework runs twice.
inline int runInChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int code = 99;
    try {
      code = fn();
    } catch (...) {
      code = 98;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Held by each test that kills processes in the middle of their commits. Such a test measures
// where its kills land among synced writes, and two of them at once (from any build tree on this
// machine) slow each other's syncs until the kills land before the writes: they take turns.
class KillTestTurn {
 public:
  KillTestTurn() {
    const std::string path = (std::filesystem::temp_directory_path() / "carpark-kill-tests.lock").string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~KillTestTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  KillTestTurn(const KillTestTurn&) = delete;
  KillTestTurn& operator=(const KillTestTurn&) = delete;

 private:
  int fd_ = -1;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace prefs_test
