// A game killed outright (SIGKILL) while it saves: whatever a write call had reported done must be
// in the file afterwards, a group of writes is all there or not at all, and the store reopens.
// The same holds for the game itself killed while it completes levels and buys modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/prefs/TestSupport.h"
#include "tests/support/WasmSkips.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::SqlitePrefs;

// What the writer reports through the pipe after a call has returned.
struct Ack {
  int32_t kind;  // one of the kinds below
  int32_t slot;  // single writes: which key
  int64_t value;
};
enum : int32_t { kOpened = 0, kSingle = 1, kPair = 2, kRefused = 3 };

constexpr int kSlots = 4;
const char* const kSingleKeys[kSlots] = {"s0", "s1", "s2", "s3"};
const char* const kPairKeys[2] = {"pairA", "pairB"};
// Each round writes values above round * kRoundSpan, so values only grow across rounds.
constexpr int kRoundSpan = 100000;

void report(int fd, const Ack& a) {
  // Under PIPE_BUF, so each record arrives whole.
  if (write(fd, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(3);
}

// The child: opens the store and writes until it is killed, reporting every write that returned.
[[noreturn]] void writer(const std::filesystem::path& folder, int fd, int round) {
  Log log;
  log.setEcho(false);
  SqlitePrefs p(folder, log);
  bool clean = !p.memoryOnly();
  for (const auto& l : log.lines()) clean = clean && l.level != LogLevel::Error;
  report(fd, Ack{clean ? kOpened : kRefused, -1, 0});
  for (int v = round * kRoundSpan + 1; v < (round + 1) * kRoundSpan; ++v) {
    if (v % 3 == 0) {
      bool ok = p.transaction([&] {
        p.setInt(kPairKeys[0], v);
        p.setInt(kPairKeys[1], v);
      });
      report(fd, Ack{ok ? kPair : kRefused, -1, v});
    } else {
      int slot = v % kSlots;
      report(fd, Ack{p.setInt(kSingleKeys[slot], v) ? kSingle : kRefused, slot, v});
    }
  }
  _exit(0);
}

int killCount() {
  const char* env = std::getenv("CARPARK_PREFS_KILLS");
  return env ? std::max(1, std::atoi(env)) : 300;
}

TEST(KilledWriter, NeverLosesAReportedWriteNorHalfAGroup) {
  CARPARK_SKIP_IN_WASM("child processes");
  prefs_test::KillTestTurn turn;
  prefs_test::ScratchDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Most kills wait for a random number of reported writes and then a short random delay, so they
  // land among the writes however slowly a loaded machine runs the child; the rest are timed from
  // the fork, to catch opening itself.
  double usPerWrite = 500;

  std::map<std::string, int64_t> acked;  // highest value reported done, per key
  int roundsWithWrites = 0, roundsWithJournal = 0;
  const int rounds = killCount();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writer(dir.path(), fds[1], round);
    }
    close(fds[1]);
    int writes = 0;
    auto take = [&](const Ack& a) {
      if (a.kind == kSingle) acked[kSingleKeys[a.slot]] = a.value, ++writes;
      if (a.kind == kPair) acked[kPairKeys[0]] = acked[kPairKeys[1]] = a.value, ++writes;
      return a.kind != kRefused;
    };
    const bool fromOpen = rng() % 4 != 0;
    int delay = std::uniform_int_distribution<int>(0, 20000)(rng);
    if (fromOpen) {
      Ack opened{};
      ASSERT_EQ(read(fds[0], &opened, sizeof opened), static_cast<ssize_t>(sizeof opened));
      ASSERT_EQ(opened.kind, kOpened) << "the store opened unclean";
      const int before = std::uniform_int_distribution<int>(0, 30)(rng);
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < before; ++i) {
        Ack a{};
        ASSERT_EQ(read(fds[0], &a, sizeof a), static_cast<ssize_t>(sizeof a));
        ASSERT_TRUE(take(a)) << "the store refused a write (value " << a.value << ")";
      }
      if (before > 0) {
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        usPerWrite = 0.7 * usPerWrite + 0.3 * us / before;
      }
      delay = std::uniform_int_distribution<int>(0, static_cast<int>(2 * usPerWrite))(rng);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself before it was killed";

    Ack a{};
    while (read(fds[0], &a, sizeof a) == static_cast<ssize_t>(sizeof a)) {
      ASSERT_TRUE(take(a)) << "the store refused a write or opened unclean (value " << a.value << ")";
    }
    close(fds[0]);
    roundsWithWrites += writes > 0;
    roundsWithJournal += std::filesystem::exists(dir / "prefs.db-journal");

    Log log;
    log.setEcho(false);
    SqlitePrefs p(dir.path(), log);
    ASSERT_FALSE(p.memoryOnly());
    for (const auto& l : log.lines()) ASSERT_NE(l.level, LogLevel::Error) << l.text;
    for (const auto& [key, value] : acked) {
      // A write may land without its report getting out, never the other way round.
      EXPECT_GE(p.getInt(key), value) << key;
      EXPECT_LT(p.getInt(key), (round + 1) * kRoundSpan) << key;
    }
    ASSERT_EQ(p.getInt(kPairKeys[0]), p.getInt(kPairKeys[1])) << "half a group was kept";
    if (testing::Test::HasFailure()) break;
  }
  RecordProperty("rounds_with_writes", roundsWithWrites);
  RecordProperty("rounds_killed_mid_write", roundsWithJournal);
  // The kills have to land among the writes, or the test proves nothing.
  EXPECT_GT(roundsWithWrites, rounds / 4);
  EXPECT_GT(roundsWithJournal, 0);
}

// The real game, headless, completing day levels one after another through the level controller
// (completion, Next, the next level's start) and buying the three modes with cash on the way.
// Every completion adds 400 cash and raises "UnlockedLevel" by one; every purchase takes its price
// and sets its key. Whenever the game is killed, the store must add up.
struct ModePrice {
  const char* buy;
  const char* key;
  int price;
  int afterCompletions;
};
constexpr ModePrice kModes[] = {{"BuyNightmode", "NightModeOn", 10000, 2},
                                {"BuyRainmode", "RainModeOn", 25000, 4},
                                {"BuySnowtmode", "SnowModeOn", 35000, 6}};
constexpr int kStartCash = 80000;
constexpr int kCompletions = 40;

std::string completionScript() {
  std::ostringstream s;
  s << "pref set pricacy 1\npref set Cash " << kStartCash << "\nads autoclose 0.1\nrun 7.5\n"
    << "tap Play1\nrun 3.2\ntap CarSelectionPanel/Play2\nrun 3.2\ntap levelBtnPanelday/1\nrun 4\n"
    << "expect active panelGamePlay\n";
  for (int i = 1; i <= kCompletions; ++i) {
    s << "call Gamemanager GameCompleat\nrun 3.6\ncall Gamemanager clickNext\nrun 3.1\n";
    for (const ModePrice& m : kModes)
      if (m.afterCompletions == i) s << "call Menu " << m.buy << "\n";
  }
  return s.str();
}

// Starts the game binary on folder with the script; its output goes nowhere.
pid_t spawnGame(const std::filesystem::path& folder, const std::filesystem::path& script) {
  const std::string binary = std::string(CARPARK_BINARY_DIR) + "/app/carpark";
  std::vector<std::string> args = {binary,          "--quiet",  "--headless",   "--data-dir",
                                   folder.string(), "--script", script.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int gameKillCount() {
  const char* env = std::getenv("CARPARK_GAME_KILLS");
  return env ? std::max(1, std::atoi(env)) : 30;
}

TEST(KilledGame, NeverKeepsHalfACompletionNorHalfAPurchase) {
  CARPARK_SKIP_IN_WASM("child processes");
  prefs_test::KillTestTurn turn;
  prefs_test::ScratchDir dir;
  const auto script = dir / "flow.cps";
  prefs_test::writeFile(script, completionScript());
  // The script plays through when left alone; how long it takes sets the range of the kills.
  const auto start = std::chrono::steady_clock::now();
  {
    pid_t pid = spawnGame(dir / "whole", script);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the completion script fails on its own";
  }
  int wholeMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // From killed at start-up to killed among the last completions.
  auto delayMs = [&] { return std::uniform_int_distribution<int>(10, std::max(20, wholeMs * 9 / 10))(rng); };
  int roundsWithCompletions = 0, roundsWithPurchases = 0, roundsKilled = 0;
  const int rounds = gameKillCount();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto folder = dir / ("round" + std::to_string(round));
    pid_t pid = spawnGame(folder, script);
    ASSERT_GT(pid, 0);
    const int delay = delayMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run quicker than the first may end before its kill; it has to add up all the same, and
    // the kills that follow come sooner.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    if (WIFSIGNALED(status))
      ++roundsKilled;
    else
      wholeMs = std::min(wholeMs, delay);
    if (!std::filesystem::exists(folder / "prefs.db")) continue;

    Log log;
    log.setEcho(false);
    SqlitePrefs p(folder, log);
    ASSERT_FALSE(p.memoryOnly());
    for (const auto& l : log.lines()) ASSERT_NE(l.level, LogLevel::Error) << l.text;
    if (!p.hasKey("Cash")) continue;  // killed before the script's first line took effect
    const int completed = p.getInt("UnlockedLevel");
    int expected = kStartCash + 400 * completed, bought = 0;
    for (const ModePrice& m : kModes)
      if (p.getInt(m.key) == 1) expected -= m.price, ++bought;
    EXPECT_EQ(p.getInt("Cash"), expected) << completed << " levels completed, " << bought << " modes bought";
    roundsWithCompletions += completed > 0;
    roundsWithPurchases += bought > 0;
    if (testing::Test::HasFailure()) break;
  }
  RecordProperty("rounds_with_completions", roundsWithCompletions);
  RecordProperty("rounds_with_purchases", roundsWithPurchases);
  if (testing::Test::HasFailure()) return;
  // The kills have to land among the completions and the purchases, or the test proves nothing.
  EXPECT_GT(roundsKilled, rounds / 2);
  EXPECT_GT(roundsWithCompletions, rounds / 3);
  EXPECT_GT(roundsWithPurchases, 0);
}

}  // namespace
