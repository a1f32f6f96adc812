// One copy of the game per data folder: the folder lock in one process, then two real game
// processes on one folder, where the second refuses, changes nothing there, and the first's saves
// come out whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/prefs/TestSupport.h"
#include "tests/support/WasmSkips.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;
using State = engine::DataFolderLock::State;

TEST(DataFolderLock, OneHolderAtATimeUntilItLetsGo) {
  CARPARK_SKIP_IN_WASM("file locks between processes");
  prefs_test::ScratchDir dir;
  auto first = std::make_unique<DataFolderLock>(dir.path());
  ASSERT_EQ(first->state(), State::Held) << first->error();
  EXPECT_TRUE(fs::exists(dir / DataFolderLock::kFileName));

  DataFolderLock second(dir.path());
  EXPECT_EQ(second.state(), State::HeldElsewhere);
  EXPECT_NE(second.error().find("already running with the data folder " + dir.path().string()), std::string::npos)
      << second.error();

  // Another folder is another lock.
  prefs_test::ScratchDir other;
  EXPECT_EQ(DataFolderLock(other.path()).state(), State::Held);

  first.reset();
  EXPECT_EQ(DataFolderLock(dir.path()).state(), State::Held);
}

TEST(DataFolderLock, AKilledHolderLetsGo) {
  CARPARK_SKIP_IN_WASM("file locks between processes");
  prefs_test::ScratchDir dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    DataFolderLock lock(dir.path());
    char held = lock.state() == State::Held ? 'y' : 'n';
    if (write(fds[1], &held, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  close(fds[1]);
  char held = 0;
  ASSERT_EQ(read(fds[0], &held, 1), 1);
  close(fds[0]);
  ASSERT_EQ(held, 'y');
  EXPECT_EQ(DataFolderLock(dir.path()).state(), State::HeldElsewhere);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(DataFolderLock(dir.path()).state(), State::Held);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileSaysWhy) {
  prefs_test::ScratchDir dir;
  prefs_test::writeFile(dir / "plain-file", "x");
  DataFolderLock lock(dir / "plain-file");
  EXPECT_EQ(lock.state(), State::Failed);
  EXPECT_NE(lock.error().find("plain-file"), std::string::npos) << lock.error();
}

// --- Two game processes -------------------------------------------------------------------------

struct GameRun {
  pid_t pid = -1;
  fs::path err;
};

const std::string& gameBinary() {
  static const std::string path = std::string(CARPARK_BINARY_DIR) + "/app/carpark";
  return path;
}

// Starts the game with args, stderr into err; unsetDisplay takes the display away (no message box
// can then wait for a click).
GameRun spawnGame(std::vector<std::string> args, const fs::path& err, bool unsetDisplay = false) {
  args.insert(args.begin(), gameBinary());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (unsetDisplay && (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0)) continue;
    env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  GameRun r{-1, err};
  if (posix_spawn(&r.pid, gameBinary().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

int exitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An integer key as another connection reads it from the file now, or -1 when absent.
int storedInt(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  int v = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return v;
}

// Every file in the folder with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = prefs_test::readFile(e.path());
  return out;
}

TEST(TwoGames, TheSecondOnOneFolderRefusesAndTheFirstsSavesAreWhole) {
  CARPARK_SKIP_IN_WASM("file locks between processes");
  prefs_test::ScratchDir dir;
  const fs::path folder = dir / "data";
  // The first buys night mode in the menu, then stays in day level 1 for a long while.
  const fs::path firstScript = dir / "first.cps";
  prefs_test::writeFile(firstScript,
                        "pref set pricacy 1\npref set Cash 12345\nads autoclose 0.1\nrun 7.5\n"
                        "tap Nightlockbtn/BuyNightmode\nexpect pref NightModeOn 1\n"
                        "tap Play1\nrun 3.2\ntap CarSelectionPanel/Play2\nrun 3.2\ntap levelBtnPanelday/1\nrun 4\n"
                        "expect active panelGamePlay\nrun 36000\nrun 36000\n");
  // A second copy would spend the same cash again.
  const fs::path secondScript = dir / "second.cps";
  prefs_test::writeFile(secondScript, "pref set Cash 99999\nrun 7.5\ntap Nightlockbtn/BuyNightmode\n");

  GameRun first = spawnGame({"--quiet", "--headless", "--data-dir", folder.string(), "--script", firstScript.string()},
                            dir / "first.txt");
  ASSERT_GT(first.pid, 0);
  // The purchase and the tutorial flag of the level start in the file show the first is past its
  // start and holds the folder; once the folder stays the same, it idles in the level.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((storedInt(folder / "prefs.db", "NightModeOn") != 1 || storedInt(folder / "prefs.db", "Tutorial") != 1) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(storedInt(folder / "prefs.db", "NightModeOn"), 1) << prefs_test::readFile(first.err);
  ASSERT_EQ(storedInt(folder / "prefs.db", "Tutorial"), 1) << prefs_test::readFile(first.err);
  auto before = folderContents(folder);
  for (bool settled = false; !settled && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto now = folderContents(folder);
    settled = now == before;
    before = std::move(now);
  }

  struct Second {
    const char* name;
    std::vector<std::string> args;
    bool unsetDisplay;
  } seconds[] = {
      {"headless script", {"--headless", "--data-dir", folder.string(), "--script", secondScript.string()}, false},
      {"window game", {"--data-dir", folder.string(), "--frames", "10"}, true},
      {"watched script", {"--watch", "--data-dir", folder.string(), "--script", secondScript.string()}, true},
      {"demo on the folder", {"--demo", "--data-dir", folder.string()}, false},
  };
  for (const Second& s : seconds) {
    SCOPED_TRACE(s.name);
    GameRun second = spawnGame(s.args, dir / "second.txt", s.unsetDisplay);
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(exitCode(second.pid), 3);
    const std::string said = prefs_test::readFile(second.err);
    EXPECT_NE(said.find("carpark: the game is already running with the data folder " + folder.string()),
              std::string::npos)
        << said;
    EXPECT_TRUE(folderContents(folder) == before) << "the second copy changed the folder";
  }

  // The first was running all along, and its saves are all there once it has gone.
  int status = 0;
  ASSERT_EQ(waitpid(first.pid, &status, WNOHANG), 0) << "the first copy ended before the second was tried";
  kill(first.pid, SIGTERM);
  waitpid(first.pid, &status, 0);
  engine::Log log;
  log.setEcho(false);
  engine::SqlitePrefs p(folder, log);
  EXPECT_EQ(p.getInt("NightModeOn"), 1);
  EXPECT_EQ(p.getInt("Cash"), 2345);
  EXPECT_EQ(p.getInt("pricacy"), 1);
  EXPECT_FALSE(log.contains("damaged"));

  // With the first gone, the folder is free again.
  const fs::path againScript = dir / "again.cps";
  prefs_test::writeFile(againScript, "run 1\nexpect pref Cash 2345\n");
  GameRun again = spawnGame({"--quiet", "--headless", "--data-dir", folder.string(), "--script", againScript.string()},
                            dir / "again.txt");
  EXPECT_EQ(exitCode(again.pid), 0) << prefs_test::readFile(again.err);
}

}  // namespace
