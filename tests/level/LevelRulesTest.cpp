// Mode ranges, shown numbers, the guard on the stored level, the park range and saturating cash.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "level/LevelRules.h"

namespace level {
namespace {

// Pins down the level rules with tables of inputs and expected results. Level indices run on
// across four modes: 0–99, 100–139, 140–179 and 180–219. The shown number restarts at 1 in each
// mode, so index 139 in mode 2 shows as 139 - 100 + 1 = 40. The tests share no state and can run
// in any order.
TEST(LevelRules, ShownNumberPerMode) {
  struct Case {
    int type, index, shown;
  } cases[] = {{1, 0, 1},   {1, 99, 100}, {2, 100, 1}, {2, 139, 40},
               {3, 140, 1}, {3, 179, 40}, {4, 180, 1}, {4, 219, 40}};
  for (const Case& c : cases) {
    auto shown = shownLevelNumber(c.type, c.index);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(shown) << c.type;
    EXPECT_EQ(*shown, c.shown) << "type " << c.type << " index " << c.index;
  }
  // Index 5 lies in mode 1's range, so it is the type that leaves these two without a number.
  EXPECT_FALSE(shownLevelNumber(0, 5));
  EXPECT_FALSE(shownLevelNumber(5, 5));
}

TEST(LevelRules, StoredLevelOutsideItsModeOpensTheModesFirstLevel) {
  struct Case {
    int type, stored, opened;
    bool logged;
  } cases[] = {
      {1, 0, 0, false},     {1, 99, 99, false},   {1, 100, 0, true},   {1, -1, 0, true},
      {2, 100, 100, false}, {2, 99, 100, true},   {2, 140, 100, true}, {3, 179, 179, false},
      {3, 180, 140, true},  {4, 219, 219, false}, {4, 220, 180, true}, {4, 100000, 180, true},
      {0, 0, 0, false},     {0, 219, 219, false}, {0, 220, 0, true},   {7, -5, 0, true},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason from an earlier row cannot count as logged here.
    std::string why;
    EXPECT_EQ(levelToOpen(c.type, c.stored, &why), c.opened) << "type " << c.type << " stored " << c.stored;
    // A reason is expected exactly when the stored level is replaced; types 0 and 7 have no mode
    // and accept 0–219, falling back to 0.
    EXPECT_EQ(!why.empty(), c.logged) << why;
  }
  std::string why;
  levelToOpen(2, 250, &why);
  EXPECT_NE(why.find("250"), std::string::npos) << why;
}

TEST(LevelRules, LastLevelOfEachMode) {
  for (int type = 1; type <= 4; ++type) {
    ModeRange r = *modeRange(type);
    EXPECT_TRUE(isLastOfMode(type, r.last));
    EXPECT_FALSE(isLastOfMode(type, r.last - 1));
    EXPECT_FALSE(isLastOfMode(type, r.first));
  }
  EXPECT_EQ(modeRange(1)->last, 99);
  EXPECT_EQ(modeRange(2)->last, 139);
  EXPECT_EQ(modeRange(3)->last, 179);
  EXPECT_EQ(modeRange(4)->last, 219);
  // Without a stored mode the mode holding the index decides.
  EXPECT_TRUE(isLastOfMode(0, 219));
  // With type 0, index 99 ends the first mode while 100 begins the second.
  EXPECT_TRUE(isLastOfMode(0, 99));
  EXPECT_FALSE(isLastOfMode(0, 100));
}

TEST(LevelRules, ParkRangeInDoublePrecision) {
  const float nearest02 = 0.2f;  // just above 0.2 when widened
  const float nearest04 = 0.4f;  // just above 0.4 when widened
  ASSERT_GT(static_cast<double>(nearest02), 0.2);
  ASSERT_GT(static_cast<double>(nearest04), 0.4);
  struct Case {
    float v;
    bool park;
  } cases[] = {
      {0.0f, false},       {nearest02, true}, {std::nextafter(nearest02, 0.0f), false},
      {1.0f / 3.0f, true}, {0.25f, true},     {std::nextafter(nearest04, 0.0f), true},
      {nearest04, false},  {0.5f, false},     {1.0f, false},
  };
  // The range includes 0.2 and excludes 0.4, compared as doubles: 0.2f widens to just above 0.2
  // and is in, 0.4f to just above 0.4 and is out.
  for (const Case& c : cases) EXPECT_EQ(inParkRange(c.v), c.park) << c.v;
}

TEST(LevelRules, CashSaturates) {
  EXPECT_EQ(saturatingAdd(0, 400), 400);
  // The true sum is 300 past INT_MAX, so it clamps instead of overflowing.
  EXPECT_EQ(saturatingAdd(INT_MAX - 100, 400), INT_MAX);
  EXPECT_EQ(saturatingAdd(INT_MAX, 400), INT_MAX);
  EXPECT_EQ(saturatingAdd(INT_MIN, -1), INT_MIN);
  // Lands exactly on the limit with nothing cut off.
  EXPECT_EQ(saturatingAdd(INT_MAX - 400, 400), INT_MAX);
}

}  // namespace
}  // namespace level
