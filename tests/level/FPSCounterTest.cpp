// The frame-rate overlay on its own: what the label says at a known frame rate and while the game
// stands still, when it refreshes, and how it follows and keeps the saved key "showFps".
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "level/FPSCounter.h"
#include "level/PrefKeys.h"

namespace {

// An engine whose only scene holds the overlay: a holder with the counter and the label under it.
struct Overlay {
  explicit Overlay(int stored = -1) {
    engine.log().setEcho(false);
    if (stored >= 0) engine.prefs().setInt(level::keys::ShowFps, stored);
    engine.registerScene(0, "fps", [this](engine::Scene& s) {
      engine::GameObject& holder = s.create("FPSOverlay");
      counter = &holder.add<level::FPSCounter>();
      engine::GameObject& shown = holder.createChild("FPSCounter");
      counter->display = &shown;
      counter->label = &shown.createChild("Text").add<engine::Text>("FPS :");
      shown.setActive(false);
    });
    engine.loadSceneNow(0);
  }
  void frames(int n, int64_t ns) {
    for (int i = 0; i < n; ++i) engine.tick(ns);
  }
  bool shown() { return counter->display->activeInHierarchy(); }
  const std::string& text() { return counter->label->text; }

  engine::Engine engine;
  level::FPSCounter* counter = nullptr;
};

constexpr int64_t kMs = 1'000'000;

TEST(FPSCounter, ShowsTheFrameRateOfTheLastTenthOfASecond) {
  const struct {
    int64_t frameNs;
    const char* reads;
  } cases[] = {{20 * kMs, "FPS :50"}, {10 * kMs, "FPS :100"}, {kMs * 1000 / 60, "FPS :60"}, {40 * kMs, "FPS :25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reads);
    Overlay o(1);
    o.frames(1, c.frameNs);  // the first frame starts the counter
    o.frames(static_cast<int>(100 * kMs / c.frameNs) + 1, c.frameNs);
    EXPECT_TRUE(o.shown());
    EXPECT_EQ(o.text(), c.reads);
  }
}

TEST(FPSCounter, RefreshesEveryTenthOfASecondNotEveryFrame) {
  Overlay o(1);
  o.frames(12, 10 * kMs);
  ASSERT_EQ(o.text(), "FPS :100");
  // Frames slow to 20 ms: the label keeps the old figure until the window of 0.1 s has passed.
  o.frames(3, 20 * kMs);
  EXPECT_EQ(o.text(), "FPS :100");
  o.frames(6, 20 * kMs);
  EXPECT_EQ(o.text(), "FPS :50");
}

TEST(FPSCounter, SaysPauseWhileTheTimeScaleIsZeroAndCountsAgainAfter) {
  Overlay o(1);
  o.frames(12, 20 * kMs);
  o.engine.time().timeScale = 0;
  o.frames(6, 20 * kMs);
  EXPECT_EQ(o.text(), "Pause");
  o.engine.time().timeScale = 1;
  o.frames(6, 20 * kMs);
  EXPECT_EQ(o.text(), "FPS :50");
}

TEST(FPSCounter, FollowsTheSavedKeyAndAnOutOfRangeValueReadsAsOff) {
  const struct {
    int stored;  // -1: no key
    bool shown;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {-5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Overlay o(c.stored);
    o.frames(2, 20 * kMs);
    EXPECT_EQ(o.shown(), c.shown);
  }
}

TEST(FPSCounter, ToggleShowsHidesAndSavesAndAnotherScreensChangeIsFollowed) {
  Overlay o;
  o.frames(2, 20 * kMs);
  ASSERT_FALSE(o.shown());
  o.counter->Toggle();
  EXPECT_TRUE(o.shown());
  EXPECT_EQ(o.engine.prefs().getInt(level::keys::ShowFps), 1);
  o.frames(6, 20 * kMs);
  EXPECT_TRUE(o.shown()) << "the counter's own write is not taken for a change from elsewhere";
  o.counter->Toggle();
  EXPECT_FALSE(o.shown());
  EXPECT_EQ(o.engine.prefs().getInt(level::keys::ShowFps), 0);
  // A settings screen writes the key: the overlay follows within a refresh.
  o.engine.prefs().setInt(level::keys::ShowFps, 1);
  o.frames(6, 20 * kMs);
  EXPECT_TRUE(o.shown());
}

}  // namespace
