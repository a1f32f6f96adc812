#pragma once
// A small engine with the platform and the ad networks, a scene with probe reward targets and,
// optionally, the bootstrap component; the advertising statics are reset around each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "ads/InitializeAdsManager.h"
#include "ads/RewardTargets.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace adstest {

constexpr int64_t kFrame = 16'666'667;

// Grants reaching the level controller and the menu, across scene loads.
struct Grants {
  int cashUpdate = 0, afterskip = 0, buyThroughAds = 0;
  int cashAtUpdate = -1;  // the stored cash the level controller's labels read
  int total() const { return afterskip + buyThroughAds; }
};
inline Grants gGrants;

class LevelProbe : public engine::Component, public ads::LevelRewardTarget {
  CARPARK_COMPONENT(LevelProbe)
 public:
  void CashUpdate() override {
    ++gGrants.cashUpdate;
    gGrants.cashAtUpdate = prefs().getInt("Cash");
  }
  void Afterskip() override { ++gGrants.afterskip; }
};

class MenuProbe : public engine::Component, public ads::MenuRewardTarget {
  CARPARK_COMPONENT(MenuProbe)
 public:
  engine::GameObject* panels[4] = {};
  void BuyThroughAds() override { ++gGrants.buyThroughAds; }
  engine::GameObject* enoughCashPanel(int i) const override { return i >= 0 && i < 4 ? panels[i] : nullptr; }
};

struct SceneOptions {
  bool bootstrap = true;
  bool level = true;
  bool menu = true;
  std::string gameId = "1234";
};

// Fills a scene: "GameManager" with the level probe, "Menu" with the menu probe and its four
// short-cash panels (shown), and "InitializeAdsManager" with the bootstrap component.
inline void buildScene(engine::Scene& s, const SceneOptions& o) {
  if (o.level) s.create("GameManager").add<LevelProbe>();
  if (o.menu) {
    engine::GameObject& m = s.create("Menu");
    auto& probe = m.add<MenuProbe>();
    for (int i = 0; i < 4; ++i) probe.panels[i] = &m.createChild("EnoughCashPanel" + std::to_string(i));
  }
  if (o.bootstrap) {
    auto& b = s.create("InitializeAdsManager").add<ads::InitializeAdsManager>();
    b.AppOpenID = "u-appopen";
    b.SmallBannerID = "u-banner";
    b.SmallBannerPosition = ads::BannerPos::BottomCenter;
    b.AdaptiveBannerID = "u-adaptive";
    b.AdaptiveBannerPosition = ads::BannerPos::TopCenter;
    b.NativeAdvanceID = "u-native";
    b.RectBannerID = "u-rect";
    b.RectBannerPosition = ads::BannerPos::BottomLeft;
    b.InterstitialID = "u-inter";
    b.RewardedID = "u-rewarded";
    b.myVexaGameID = o.gameId;
  }
}

class AdsFixture : public ::testing::Test {
 public:  // the robustness runs drive the fixture from free functions
  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    gGrants = {};
  }
  void TearDown() override {
    engine_.reset();
    ads::AdsManager::resetStaticsForTests();
  }

  // Builds the engine; scene 0 and 1 both use `o` (scene 1 is the target of loads).
  void start(SceneOptions o = {}, engine::adsdk::AdSdkConfig cfg = {}) {
    engine_ = std::make_unique<engine::Engine>();
    engine_->log().setEcho(false);
    platform = &engine_->addSystem(std::make_unique<engine::Platform>());
    sdk = &engine_->addSystem(std::make_unique<engine::adsdk::AdSdk>(cfg));
    engine_->registerScene(0, "launch", [o](engine::Scene& s) { buildScene(s, o); });
    engine_->registerScene(1, "menue", [o](engine::Scene& s) { buildScene(s, o); });
    engine_->loadSceneNow(0);
  }
  // Starts and lets every start-up answer.
  void startAndSettle(SceneOptions o = {}, engine::adsdk::AdSdkConfig cfg = {}) {
    start(o, cfg);
    seconds(2);
  }
  // One case of a table: a fresh game whose first network answers with `first`, settled.
  void freshStartWithFirstNetwork(engine::adsdk::Fill first) {
    SetUp();
    engine::adsdk::AdSdkConfig cfg;
    cfg.first = first;
    startAndSettle({}, cfg);
  }
  void seconds(double s) {
    for (int64_t n = static_cast<int64_t>(s * 60 + 0.5); n > 0; --n) engine_->tick(kFrame);
  }
  engine::Engine& engine() { return *engine_; }
  engine::Log& log() { return engine_->log(); }
  ads::AdsManager& manager() { return ads::AdsManager::Instance(*engine_); }
  int cash() { return engine_->prefs().getInt("Cash"); }
  size_t count(const std::string& text) { return engine_->log().count(text); }
  // Log lines from index `from` on.
  std::vector<std::string> linesFrom(size_t from) {
    std::vector<std::string> out;
    for (size_t i = from; i < log().lines().size(); ++i) out.push_back(log().lines()[i].text);
    return out;
  }
  // Shows the advert on screen for `watch` seconds, then the player closes it.
  void watchAndClose(double watch = 6) {
    seconds(watch);
    sdk->closeFullScreen();
    seconds(0.1);
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::Platform* platform = nullptr;
  engine::adsdk::AdSdk* sdk = nullptr;
};

}  // namespace adstest
