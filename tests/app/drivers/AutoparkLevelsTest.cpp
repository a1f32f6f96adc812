// Every one of the 220 levels, played headless from the menu's level buttons to the complete
// panel by the autopilot through the on-screen controls: each must complete with no obstacle
// touched, the chase camera must see the car at the start and on every frame of the drive, and the
// top view must frame the car and its bay clear of the controls at the start.
// Prints one line per level (time to park, hits) and a summary per mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "levels/LevelFormat.h"

namespace {

struct Mode {
  int type;
  const char* name;
  int first, count;
};

std::string scriptFor(const Mode& m) {
  std::string s =
      "pref set pricacy 1\npref set rate 1\npref set NightModeOn 1\npref set SnowModeOn 1\npref set RainModeOn 1\n"
      "pref set UnlockedLevel 100\npref set UnlockedLevelnight 140\npref set UnlockedLevelsnow 180\n"
      "pref set UnlockedLevelrain 220\nads first nofill\nads second nofill\nrun 8\n";
  s += "tap Play" + std::to_string(m.type) + "\nrun 3.2\ntap CarSelectionPanel/Play2\nrun 3.2\n";
  s += "tap levelBtnPanel" + std::string(m.name) + "/1\nrun 4\n";
  for (int i = 0; i < m.count; ++i) {
    s += "expect pref level " + std::to_string(m.first + i) +
         "\nexpect active panelGamePlay\nexpect camera chase\nexpect camera clear\n"
         // The top view frames the car and the bay clear of the controls, car up and lot up; then back
         // to the chase.
         "tap CameraView\nrun 1.5\nexpect camera top\nexpect framed bay\ntap ToggleTopUp\nrun 1.5\nexpect framed bay\n"
         "tap ToggleTopUp\ntap CameraView\ntap CameraView\nrun 1\n"
         "autopark\nrun 4\n";
    s += "expect active panelGameCompleat\n";
    if (i + 1 < m.count) s += "tap panelGameCompleat/clickNext\nrun 4\n";
  }
  return s;
}

void playMode(const Mode& m) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the 220-level playthrough runs in the release build only";
#endif
  engine::Engine e;
  e.log().setEcho(false);
  content::setupEngine(e, {});
  app::ScriptDriver d(e, [&] { content::startGame(e); });
  app::registerCoreCommands(d);
  app::registerPointerCommands(d);
  app::registerAdsCommands(d);
  app::registerFrontendCommands(d);
  app::registerAutopilotCommands(d);
  // Every frame of the level in play, as drawn, the camera must see the car (a car just put on its
  // start point after the camera's last placing is not on screen yet).
  std::vector<int> blockedFrames(220, 0);
  level::FollowCamera* rig = nullptr;
  level::Gamemanager* gm = nullptr;
  d.setFrameHook([&] {
    // The game scene, once loaded, lives for the whole run.
    if (!rig && e.activeSceneIndex() == 1) {
      rig = e.liveInstance<level::FollowCamera>();
      gm = e.liveInstance<level::Gamemanager>();
    }
    if (rig && gm && rig->gameObject().activeInHierarchy() && gm->level >= 0 && gm->level < 220 &&
        (rig->placedFor() - rig->target->position()).sqrMagnitude() < 1e-8f && !app::cameraSeesCar(e, *rig))
      ++blockedFrames[gm->level];
    return true;
  });
  int rc = d.runText(scriptFor(m));
  for (int i = 0; i < m.count; ++i) EXPECT_EQ(blockedFrames[m.first + i], 0) << "level " << m.first + i;
  std::vector<float> times;
  int hits = 0;
  // The par times stored with the layouts: the autopilot parks every level well within them (three
  // stars), and its real time stays near the figure the par was worked out from.
  content::ParseResult shipped = content::embeddedLevels();
  ASSERT_TRUE(shipped.ok());
  float worstRatio = 0, bestRatio = 1e9f;
  for (auto& line : e.log().lines()) {
    if (line.text.rfind("autopark level", 0) != 0) continue;
    std::printf("%s\n", line.text.c_str());
    float t = 0;
    int h = 0, level = 0;
    if (std::sscanf(line.text.c_str(), "autopark level %d: parked in %f s, hits %d", &level, &t, &h) == 3) {
      times.push_back(t);
      hits += h;
      EXPECT_EQ(h, 0) << line.text;
      ASSERT_TRUE(level >= 0 && level < static_cast<int>(shipped.levels.size())) << line.text;
      const content::LevelLayout& layout = shipped.levels[static_cast<size_t>(level)];
      EXPECT_GT(layout.par, 0.0f) << line.text;
      EXPECT_LE(t, layout.par) << line.text << ": the autopilot misses three stars";
      const float ratio = t / content::autopilotParkTime(layout);
      worstRatio = std::max(worstRatio, ratio);
      bestRatio = std::min(bestRatio, ratio);
    }
  }
  std::sort(times.begin(), times.end());
  if (!times.empty())
    std::printf("%s: %zu of %d parked; time to park min %.1f s, median %.1f s, max %.1f s; hits %d\n", m.name,
                times.size(), m.count, times.front(), times[times.size() / 2], times.back(), hits);
  std::printf("%s: real time over the par's estimate %.2f to %.2f\n", m.name, bestRatio, worstRatio);
  // The estimate par is built on follows the autopilot's drive: far off either way, the stars'
  // time rules would mean nothing.
  EXPECT_GT(bestRatio, 0.6f);
  EXPECT_LT(worstRatio, 1.4f);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(static_cast<int>(times.size()), m.count);
}

}  // namespace

TEST(AutoparkLevels, Day) { playMode({1, "day", 0, 100}); }
TEST(AutoparkLevels, Night) { playMode({2, "night", 100, 40}); }
TEST(AutoparkLevels, Snow) { playMode({3, "snow", 140, 40}); }
TEST(AutoparkLevels, Rain) { playMode({4, "rain", 180, 40}); }
