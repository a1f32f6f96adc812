// Stars from touches and time, the best stars and time kept per level, and their place in the
// completion: written with the cash and the unlock, shown on the complete panel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LevelScene.h"
#include "WatchedPrefs.h"
#include "content/TestLayouts.h"
#include "level/Stars.h"

namespace leveltest {
namespace {

TEST(Stars, FromTouchesAndTimeAgainstPar) {
  const struct {
    int touches;
    float seconds, par;
    int stars;
  } cases[] = {
      {0, 10, 20, 3},                     // clean and within par
      {0, 20, 20, 3},                     // par itself still counts
      {0, 21, 20, 2},                     // clean but slow: within 4/2.5 of par
      {0, 50, 20, 2},                     // clean and very slow: no touch is "at most one"
      {1, 10, 20, 2},                     // one touch, fast
      {1, 90, 20, 2},                     // one touch, slow
      {2, 32, 20, 2},                     // two touches within 1.6 x par
      {2, 32.5f, 20, 1},                  // two touches, too slow
      {3, 100, 20, 1},   {0, 500, 0, 3},  // no par known: touches alone
      {2, 500, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.touches) + " touches, " + std::to_string(c.seconds) + " s, par " +
                 std::to_string(c.par));
    EXPECT_EQ(level::starsFor(c.touches, c.seconds, c.par), c.stars);
  }
}

TEST(Stars, TheStoreKeepsTheBestStarsAndTheBestTimeSeparately) {
  engine::MemoryPrefs p;
  level::LevelResult r = level::recordResult(p, 104, 2, 30.0f);
  EXPECT_TRUE(r.newBest);
  EXPECT_EQ(p.getInt("stars104"), 2);
  EXPECT_EQ(p.getFloat("best104", 0), 30.0f);
  // Fewer stars but faster: the time improves, the stars stay.
  r = level::recordResult(p, 104, 1, 25.0f);
  EXPECT_TRUE(r.newBest);
  EXPECT_EQ(p.getInt("stars104"), 2);
  EXPECT_EQ(p.getFloat("best104", 0), 25.0f);
  // Worse on both: nothing changes.
  r = level::recordResult(p, 104, 1, 40.0f);
  EXPECT_FALSE(r.newBest);
  EXPECT_EQ(p.getInt("stars104"), 2);
  EXPECT_EQ(p.getFloat("best104", 0), 25.0f);
  // A damaged stored value reads as none and is replaced.
  p.setInt("stars5", 9);
  p.setFloat("best5", -4);
  r = level::recordResult(p, 5, 1, 50.0f);
  EXPECT_TRUE(r.newBest);
  EXPECT_EQ(p.getInt("stars5"), 1);
  EXPECT_EQ(p.getFloat("best5", 0), 50.0f);
  // Totals per mode count only their own levels.
  p.setInt("stars99", 3);
  p.setInt("stars100", 3);
  EXPECT_EQ(level::starTotal(p, {0, 99}), 4);
  EXPECT_EQ(level::starTotal(p, {100, 139}), 5);
  EXPECT_EQ(level::starMax({100, 139}), 120);
  EXPECT_EQ(level::starText(2), "\u2605\u2605\u2606");
}

class StarsInPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<WatchedPrefs>();
    watched = owned.get();
    s.engine.setPrefs(std::move(owned));
    s.load();
  }
  // Waits in the start pose for `wait` seconds, then parks and runs on to the complete panel.
  void parkAfter(double wait) {
    s.seconds(wait);
    s.placeInBay();
    s.frames(3);
    s.setGear(kPark);
    for (int i = 0; i < 10 && !s.gm().Completed; ++i) s.frames(1);
    ASSERT_TRUE(s.gm().Completed);
    s.runClosingAdverts(4);
    ASSERT_TRUE(s.active(s.gm().panelGameCompleat));
  }
  void hitWall() {
    s.placeAt(content::test_layout::kWall + engine::Vec3{0, 0.05f, -3.2f});
    s.body().setVelocity({0, 0, 6});
    s.frames(30);
    s.placeAt(content::test_layout::kStart);
    s.frames(2);
  }

  LevelScene s;
  WatchedPrefs* watched = nullptr;
};

TEST_F(StarsInPlay, ACleanQuickParkEarnsThreeStarsWrittenWithTheCompletion) {
  s.gm().parTime[0] = 20.0f;
  s.startLevel(1, 0);
  watched->outside.clear();
  parkAfter(2);
  EXPECT_EQ(s.prefs().getInt("stars0"), 3);
  const float best = s.prefs().getFloat("best0", 0);
  EXPECT_GT(best, 2.0f);
  EXPECT_LT(best, 3.0f);
  EXPECT_EQ(s.prefs().getInt("Cash"), 400);  // stars add no cash
  for (const char* k : {"stars0", "best0", "Cash", "UnlockedLevel"}) EXPECT_EQ(watched->outside.count(k), 0u) << k;
  EXPECT_EQ(s.gm().ResultStars->text, "\u2605\u2605\u2605");
  EXPECT_TRUE(s.active(s.gm().NewBest));
}

TEST_F(StarsInPlay, ATouchAndASlowParkEarnOneStarAndBeatNothing) {
  s.gm().parTime[0] = 20.0f;
  s.prefs().setInt("stars0", 3);
  s.prefs().setFloat("best0", 5.0f);
  s.startLevel(1, 0);
  hitWall();
  hitWall();
  ASSERT_EQ(level::Gamemanager::Chance, 1);
  parkAfter(33);  // two touches and beyond 1.6 x par
  EXPECT_EQ(s.gm().lastResult().stars, 1);
  EXPECT_EQ(s.gm().ResultStars->text, "\u2605\u2606\u2606");
  EXPECT_FALSE(s.active(s.gm().NewBest));
  EXPECT_EQ(s.prefs().getInt("stars0"), 3);
  EXPECT_EQ(s.prefs().getFloat("best0", 0), 5.0f);
  EXPECT_EQ(s.prefs().getInt("Cash"), 400);
}

TEST_F(StarsInPlay, TheTimeOfAnAttemptStartsAgainOnRestart) {
  s.gm().parTime[0] = 20.0f;
  s.startLevel(1, 0);
  s.seconds(30);
  s.gm().clickReset();
  s.runClosingAdverts(3.5);
  ASSERT_TRUE(s.active(s.gm().panelGamePlay));
  EXPECT_LT(s.gm().attemptTime(), 1.0f);
  parkAfter(1);
  EXPECT_EQ(s.prefs().getInt("stars0"), 3);
}

}  // namespace
}  // namespace leveltest
