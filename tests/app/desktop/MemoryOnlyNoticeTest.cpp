// The window game whose saved progress cannot be kept says so on screen, in its window's title
// (and in a message box at start where the desktop has one), not only in the log, and leaves the
// store's file as it found it. Skips without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/Desktop.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of the display's windows, as xwininfo lists them.
std::string windowNames() {
  std::string out;
  if (FILE* p = popen("xwininfo -root -tree 2>/dev/null", "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(MemoryOnlyNotice, TheWindowGameSaysSoOnScreen) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "xwininfo is not installed";

  const testsupport::TempDir tmp("carpark-notice");
  const fs::path& dir = tmp.path();
  {
    engine::Log log;
    log.setEcho(false);
    engine::SqlitePrefs p(dir, log);
    ASSERT_TRUE(p.setInt("Cash", 777));
  }
  // A folder where the journal goes keeps the healthy store from being opened, even for root.
  fs::create_directory(dir / "prefs.db-journal");
  const std::string before = readAll(dir / "prefs.db");

  const std::string binary = std::string(CARPARK_BINARY_DIR) + "/app/carpark";
  std::vector<std::string> args = {binary, "--quiet", "--data-dir", dir.string(), "--frames", "600"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  bool shown = false;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    shown = windowNames().find(app::kMemoryOnlyNoticeTitle) != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no window could be opened here";
  EXPECT_TRUE(shown) << "no window titled \"" << app::kMemoryOnlyNoticeTitle << "\" came up";
  EXPECT_EQ(readAll(dir / "prefs.db"), before);
}

}  // namespace
