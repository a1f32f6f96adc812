// The engine log's in-memory record stays within its budget however long the run, keeps the
// newest lines in order, and still finds a line written long ago; the terminal echo follows
// its level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/support/WasmSkips.h"

using engine::Log;
using engine::LogLevel;

namespace {

// What one action of a long session writes: advert requests and reports, level numbers, the
// menu's unlock line; a few carry a running number, so most lines differ from each other.
std::string actionLine(int i) {
  switch (i % 6) {
    case 0:
      return "[first-sdk] request banner show adaptive at " + std::to_string(i % 9);
    case 1:
      return "HandleAdLoaded event received";
    case 2:
      return std::to_string(i % 220);
    case 3:
      return "level type" + std::to_string(1 + i % 4);
    case 4:
      return "[first-sdk] report interstitial loaded unit \"carpark-test/interstitial\" #" + std::to_string(i);
    default:
      return "level man menue unlocker" + std::to_string(i);
  }
}

size_t heldBytes(const Log& log) {
  size_t n = 0;
  for (const Log::Line& l : log.lines()) n += l.text.size() + Log::kLineOverhead;
  return n;
}

}  // namespace

TEST(LogRecord, AHundredThousandActionsStayWithinTheBudgetAndRecentLinesAreFound) {
  Log log;
  log.setEcho(false);
  log.info("Vexa Ads initialization complete.");  // once, at the start of the run
  log.warning("Store update service: update information failed");
  constexpr int kActions = 100'000;
  for (int i = 0; i < kActions; ++i) log.info(actionLine(i));

  EXPECT_EQ(log.written(), static_cast<size_t>(kActions) + 2);
  EXPECT_LE(heldBytes(log), Log::kDefaultRecentBudget);
  EXPECT_EQ(heldBytes(log), log.recentBytes());
  EXPECT_LE(log.distinctBytes(), Log::kDefaultDistinctBudget);
  // The budget holds many thousands of lines: a long stretch of the newest ones, in order.
  ASSERT_GT(log.lines().size(), 10'000u);
  ASSERT_LT(log.lines().size(), static_cast<size_t>(kActions));
  for (size_t k = 0; k < log.lines().size(); ++k)
    ASSERT_EQ(log.lines()[log.lines().size() - 1 - k].text, actionLine(kActions - 1 - static_cast<int>(k)));
  EXPECT_TRUE(log.contains("level man menue unlocker" + std::to_string(kActions - 5)));
  EXPECT_EQ(log.lines().back().text, actionLine(kActions - 1));

  // Lines from the start of the run are no longer among the newest, and still found.
  EXPECT_NE(log.lines().front().text, "Vexa Ads initialization complete.");
  EXPECT_TRUE(log.contains("Vexa Ads initialization complete."));
  EXPECT_TRUE(log.contains("update information failed"));
  ASSERT_NE(log.find("Vexa Ads"), nullptr);
  EXPECT_EQ(*log.find("Vexa Ads"), "Vexa Ads initialization complete.");
  // A numbered line of the first actions is held among the distinct texts; one from the middle
  // of the run, after that budget was spent and long before the newest lines, is let go.
  EXPECT_TRUE(log.contains("level man menue unlocker5"));
  EXPECT_FALSE(log.contains("level man menue unlocker50003"));
  EXPECT_FALSE(log.contains("never written"));
  EXPECT_EQ(log.count("HandleAdLoaded event received"), log.lines().size() / 6 + (log.lines().size() % 6 > 0 ? 1 : 0))
      << "count looks at the newest lines";
}

TEST(LogRecord, BudgetsBoundBothPartsAndALineLargerThanTheBudgetKeepsItsBeginning) {
  struct Case {
    size_t recent, distinct;
  } cases[] = {{4096, 1024}, {Log::kLineOverhead + 10, 0}, {1 << 16, 1 << 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recent) + "/" + std::to_string(c.distinct));
    Log log(c.recent, c.distinct);
    log.setEcho(false);
    for (int i = 0; i < 5000; ++i) log.info(actionLine(i));
    log.error(std::string(3 * c.recent, 'x') + "tail");
    EXPECT_LE(heldBytes(log), c.recent);
    EXPECT_LE(log.distinctBytes(), c.distinct);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);
    EXPECT_EQ(log.lines().back().text.substr(0, 10), "xxxxxxxxxx");
    log.info("after");
    EXPECT_EQ(log.lines().back().text, "after");
    EXPECT_LE(heldBytes(log), c.recent);
  }
  Log log(4096, 1024);
  log.setEcho(false);
  log.info("one");
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(log.contains("one"));
  EXPECT_EQ(log.written(), 0u);
  EXPECT_EQ(log.recentBytes() + log.distinctBytes(), 0u);
}

TEST(LogRecord, TheTerminalShowsLinesFromTheEchoLevelUpAndTheRecordKeepsEveryLine) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  struct Case {
    LogLevel from;
    const char* shown;
  } cases[] = {
      {LogLevel::Info, "plain\n[warning] careful\n[error] broken\n"},
      {LogLevel::Warning, "[warning] careful\n[error] broken\n"},
      {LogLevel::Error, "[error] broken\n"},
  };
  for (const Case& c : cases) {
    Log log;
    log.setEchoLevel(c.from);
    testing::internal::CaptureStderr();
    log.info("plain");
    log.warning("careful");
    log.error("broken");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("plain"));
  }
}
