// The game's day level 1 drawn by the GL renderer into an off-screen framebuffer of a hidden SDL
// window's GL 3.3 core context: the picture of a level holds its sunlight, sky and shadows
// across a pause and a resume.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "engine/render/GlRenderer.h"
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
  // The largest colour difference of any pixel between two pictures.
  static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{a[i + c]} - int{b[i + c]}));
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

}  // namespace
