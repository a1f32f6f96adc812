// A game killed outright (SIGKILL) while it saves: whatever a write call had reported done must be
// in the file afterwards, a group of writes is all there or not at all, and the store reopens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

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
  prefs_test::ScratchDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // From killed while opening to killed after a few dozen writes.
  std::uniform_int_distribution<int> delayUs(0, 20000);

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
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself before it was killed";

    Ack a{};
    int writes = 0;
    while (read(fds[0], &a, sizeof a) == static_cast<ssize_t>(sizeof a)) {
      ASSERT_NE(a.kind, kRefused) << "the store refused a write or opened unclean (value " << a.value << ")";
      if (a.kind == kSingle) acked[kSingleKeys[a.slot]] = a.value, ++writes;
      if (a.kind == kPair) acked[kPairKeys[0]] = acked[kPairKeys[1]] = a.value, ++writes;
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

}  // namespace
