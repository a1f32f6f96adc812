// The game's levels drawn by the GL renderer into an off-screen framebuffer of a hidden SDL
// window's GL 3.3 core context: the picture of day level 1 holds its sunlight, sky and shadows
// across a pause and a resume; and each mode's sky and horizon, seen with the camera stood in the
// lot of the mode's first level and turned to the horizon and overhead, are that mode's own (blue
// with the sun's disc by day, dark with stars at night, grey-white in snow, dark grey in rain),
// with the tree line in front of them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SkyShell.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/LevelRules.h"
#include "level/PrefKeys.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/WasmSkips.h"

namespace {

constexpr int kW = 160;
constexpr int kH = 90;

class DayLevelPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    CARPARK_SKIP_IN_WASM("a GL context");
    gltest::HiddenContext& c = gltest::HiddenContext::get();
    if (!c.error.empty()) GTEST_SKIP() << c.error;
    ASSERT_TRUE(c.makeCurrent()) << SDL_GetError();
    ASSERT_TRUE(target_.make(kW, kH));

    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    engine_ = std::make_unique<engine::Engine>();
    engine_->log().setEcho(false);
    engine_->setScreenSize({kW, kH});
    content::setupEngine(*engine_, {});
    // The 3D picture only: no painter, so the panels do not cover the level.
    renderer_ = &engine_->addSystem(std::make_unique<engine::GlRenderer>());
    // Each script text would start the game; the game starts once, later texts carry on.
    script_ = std::make_unique<app::ScriptDriver>(*engine_, [this] {
      if (started_) return;
      started_ = true;
      content::startGame(*engine_);
    });
  }

  void TearDown() override {
    if (!engine_) return;  // skipped: no context to talk to
    script_.reset();
    engine_.reset();
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the renderer left a GL error";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  int run(const std::string& text) { return script_->runText(text); }
  // What the last frame drew (each tick draws into the bound off-screen target).
  std::vector<uint8_t> picture() const { return renderer_->readPixels(kW, kH); }

  static double meanLevel(const std::vector<uint8_t>& px) {
    double sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (3.0 * kW * kH);
  }
  // The largest colour difference of any pixel of a from the nearest in colour of the pixels of
  // b round it (itself and its eight neighbours): the camera settling by a millimetre moves a
  // crisp edge (a kerb against the grass, a roof against the sky) by a pixel, and that is no
  // change of the picture's light.
  static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
            const size_t i = (static_cast<size_t>(y) * kW + x) * 4, j = (static_cast<size_t>(ny) * kW + nx) * 4;
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{a[i + c]} - int{b[j + c]}));
            best = std::min(best, d);
          }
        worst = std::max(worst, best);
      }
    return worst;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::GlRenderer* renderer_ = nullptr;
  std::unique_ptr<app::ScriptDriver> script_;
  bool started_ = false;

 private:
  gltest::OffscreenTarget target_;
};

TEST_F(DayLevelPicture, PauseAndResumeKeepTheSunlitPicture) {
  ASSERT_EQ(run("pref set pricacy 1\nads first nofill\nads second nofill\nrun 8\n"
                "tap Play1\nrun 3.2\ntap CarSelectionPanel/Play2\nrun 3.2\n"
                "tap levelBtnPanelday/1\nrun 6\nexpect active panelGamePlay\n"),
            0);
  const std::vector<uint8_t> before = picture();
  ASSERT_EQ(before.size(), static_cast<size_t>(kW) * kH * 4);

  ASSERT_EQ(run("tap panelGamePlay/ClickPause\nrun 1\nexpect active panelGamePaus\n"
                "tap panelGamePaus/clickResume\nrun 2\nexpect active panelGamePlay\n"),
            0);
  const std::vector<uint8_t> after = picture();
  EXPECT_LE(largestDifference(before, after), 12)
      << "mean level before the pause " << meanLevel(before) << ", after the resume " << meanLevel(after);
  EXPECT_NEAR(meanLevel(after), meanLevel(before), 1.0);
}

namespace sky {

constexpr int kW = 160;
constexpr int kH = 120;

constexpr int64_t kFrame = 16'666'667;

struct Rgb {
  int r, g, b;
  int sum() const { return r + g + b; }
};

class LotSky : public ::testing::Test {
 protected:
  void SetUp() override {
    CARPARK_SKIP_IN_WASM("a GL context");
    gltest::HiddenContext& c = gltest::HiddenContext::get();
    if (!c.error.empty()) GTEST_SKIP() << c.error;
    ASSERT_TRUE(c.makeCurrent()) << SDL_GetError();
    ASSERT_TRUE(target_.make(kW, kH));
    drawing_ = true;
  }
  void TearDown() override {
    engine_.reset();
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    // A skipped test never had a context to unbind from (in the wasm build there is no GL at all).
    if (drawing_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  bool drawing_ = false;

  // The game scene in the first level of a mode, the in-level camera held still by the test.
  void enter(int type) {
    engine_.reset();
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    engine_ = std::make_unique<engine::Engine>();
    engine_->log().setEcho(false);
    engine_->setScreenSize({kW, kH});
    content::setupEngine(*engine_, {});
    renderer_ = &engine_->addSystem(std::make_unique<engine::GlRenderer>());
    engine_->prefs().setInt(level::keys::Type, type);
    engine_->prefs().setInt(level::keys::Level, level::modeRange(type)->first);
    engine_->loadSceneNow(content::kGameScene);
    engine_->tick(kFrame);
    auto& gm = *engine_->liveInstance<level::Gamemanager>();
    gm.Player->setActive(true);
    gm.RCCCam->setActive(true);
    if (gm.Menupanel) gm.Menupanel->setActive(false);
    gm.StartUp();
    camera_ = gm.RCCCam;
    camera_->get<level::FollowCamera>()->setEnabled(false);
    engine_->tick(kFrame);
  }
  // The picture from 1.6 m above the lot's middle, looking along heading (degrees about Y) and
  // pitched up by pitch degrees.
  std::vector<uint8_t> look(float heading, float pitch) {
    camera_->transform().setPosition({0, 1.6f, 0});
    camera_->transform().setRotation(engine::Quat::euler(-pitch, heading, 0));
    engine_->tick(kFrame);
    return renderer_->readPixels(kW, kH);
  }
  // The colour at a point of the picture, x and y from 0 to 1 (y up).
  static Rgb at(const std::vector<uint8_t>& px, float x, float y) {
    const size_t i = (static_cast<size_t>(y * (kH - 1)) * kW + static_cast<size_t>(x * (kW - 1))) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::GlRenderer* renderer_ = nullptr;
  engine::GameObject* camera_ = nullptr;
  gltest::OffscreenTarget target_;
};

TEST_F(LotSky, EachModeShowsItsOwnSkyOverTheTreeLine) {
  struct Case {
    int type;
    const char* mode;
    bool (*overhead)(Rgb);
  } cases[] = {
      {1, "day", [](Rgb c) { return c.b > c.r + 60 && c.b > 150; }},
      {2, "night", [](Rgb c) { return c.sum() < 90 && c.b >= c.r; }},
      {3, "snow", [](Rgb c) { return c.sum() > 450 && std::abs(c.r - c.b) < 40; }},
      {4, "rain", [](Rgb c) { return c.sum() < 300 && c.sum() > 60 && std::abs(c.r - c.b) < 40; }},
  };
  for (const Case& c : cases) {
    enter(c.type);
    // Looking up at 60 degrees: the dome's colour overhead.
    const auto up = look(200, 60);
    const Rgb high = at(up, 0.5f, 0.5f);
    EXPECT_TRUE(c.overhead(high)) << c.mode << " overhead " << high.r << "," << high.g << "," << high.b;
    // Level, all round: the tree line stands between the ground and the sky, darker than the sky
    // above it, wherever the player looks (houses stand on two sides of a lot at most).
    int withTrees = 0;
    for (float heading : {15.0f, 105.0f, 195.0f, 285.0f}) {
      const auto level = look(heading, 0);
      bool band = false;
      for (float x = 0.1f; x < 0.95f; x += 0.2f) {
        const Rgb sky = at(level, x, 0.9f);
        // Just over the horizon (eye level is the picture's middle): foliage, green before grey or
        // blue, and darker than the sky above.
        for (float y = 0.51f; y < 0.58f; y += 0.01f) {
          const Rgb p = at(level, x, y);
          band = band || (p.sum() + 30 < sky.sum() && p.g >= p.r && p.g + 5 >= p.b);
        }
      }
      withTrees += band ? 1 : 0;
    }
    EXPECT_GE(withTrees, 3) << c.mode << ": no tree line under the sky";
  }
}

// The dome and the ground hide the sky gradient from the in-level camera: it is left out (one
// draw fewer) and every pixel is as it is with the gradient drawn behind them, looking level, up,
// straight up, down, and from high over the lot.
TEST_F(LotSky, TheSkyGradientIsLeftOutOnlyWhereTheDomeHidesItAndThePictureIsTheSame) {
  struct View {
    engine::Vec3 at;
    float heading, pitch;
  } views[] = {{{0, 1.6f, 0}, 30, 0},  {{0, 1.6f, 0}, 120, 60}, {{0, 1.6f, 0}, 0, 89},
               {{0, 1.6f, 0}, 250, -30}, {{15, 60, -10}, 0, -89}, {{40, 8, 60}, 300, 5}};
  for (int type = 1; type <= 4; ++type) {
    enter(type);
    auto& gm = *engine_->liveInstance<level::Gamemanager>();
    engine::GameObject* set = gm.Lighting[static_cast<size_t>(type - 1)];
    engine::SkyShell* shell = nullptr;
    for (const char* name : {"Sky", "Darkness", "Clouds"})
      if (engine::GameObject* o = set->findDescendant(name)) shell = o->get<engine::SkyShell>();
    ASSERT_NE(shell, nullptr) << "type " << type;
    for (const View& v : views) {
      camera_->transform().setPosition(v.at);
      camera_->transform().setRotation(engine::Quat::euler(-v.pitch, v.heading, 0));
      engine_->tick(kFrame);
      // The same moment drawn twice (the weather moves on with every tick), with the shell and
      // without it.
      renderer_->render();
      const auto hidden = renderer_->readPixels(kW, kH);
      const int draws = renderer_->lastFrameStats().drawCalls;
      shell->setEnabled(false);
      renderer_->render();
      const auto drawn = renderer_->readPixels(kW, kH);
      shell->setEnabled(true);
      EXPECT_EQ(renderer_->lastFrameStats().drawCalls, draws + 1) << "type " << type << " pitch " << v.pitch;
      size_t differ = 0;
      for (size_t i = 0; i < hidden.size(); ++i) differ += hidden[i] != drawn[i] ? 1 : 0;
      EXPECT_EQ(differ, 0u) << "type " << type << " at height " << v.at.y << " pitch " << v.pitch;
    }
  }
}

// By day the sun's disc is where the sunlight comes from; at night the moon's is.
TEST_F(LotSky, TheSunsDiscStandsWhereItsLightComesFrom) {
  for (int type : {1, 2}) {
    enter(type);
    auto& gm = *engine_->liveInstance<level::Gamemanager>();
    engine::GameObject* set = gm.Lighting[static_cast<size_t>(type - 1)];
    engine::GameObject* light = set->findDescendant(type == 1 ? "Sun" : "Moon");
    ASSERT_NE(light, nullptr);
    const engine::Vec3 toLight = light->transform().forward() * -1.0f;
    camera_->transform().setPosition({0, 1.6f, 0});
    camera_->transform().setRotation(engine::Quat::lookRotation(toLight));
    engine_->tick(kFrame);
    const auto toward = renderer_->readPixels(kW, kH);
    camera_->transform().setRotation(engine::Quat::lookRotation({-toLight.x, toLight.y, -toLight.z}));
    engine_->tick(kFrame);
    const auto away = renderer_->readPixels(kW, kH);
    const Rgb disc = at(toward, 0.5f, 0.5f), opposite = at(away, 0.5f, 0.5f);
    EXPECT_GT(disc.sum(), opposite.sum() + 150) << "type " << type << ": disc " << disc.sum() << ", the sky opposite "
                                                << opposite.sum();
  }
}

}  // namespace sky

}  // namespace
