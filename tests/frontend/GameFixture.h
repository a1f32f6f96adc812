#pragma once
// The whole game on a headless engine, started from the launch scene as the app starts it, with
// helpers to tap widgets, run time and read what the ad networks were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "frontend/Menu.h"
#include "level/FrontendLinks.h"

namespace fetest {

constexpr int64_t kFrame = 16'666'667;

class Game : public ::testing::Test {
 protected:
  // A fresh game, for tables of cases that each start from a fresh install.
  void restart() {
    TearDown();
    owned_ = std::make_unique<engine::Engine>();
    SetUp();
  }
  engine::Engine& E() { return *owned_; }
  // From the next restart, the game keeps its store in this folder (a launch after a launch).
  void useDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }

  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
    E().log().setEcho(false);
    content::setupEngine(E(), {dataDir_});
    if (!E().system<engine::UiSystem>()) E().addSystem(std::make_unique<engine::UiSystem>());
    if (!E().system<engine::PhysicsWorld>()) E().addSystem(std::make_unique<engine::PhysicsWorld>());
    if (!E().system<engine::AudioSystem>()) E().addSystem(std::make_unique<engine::AudioSystem>());
  }
  void TearDown() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
  }

  engine::Platform& platform() { return *E().system<engine::Platform>(); }
  engine::adsdk::AdSdk& sdk() { return *E().system<engine::adsdk::AdSdk>(); }
  engine::Prefs& prefs() { return E().prefs(); }
  frontend::Menu& menu() { return *E().liveInstance<frontend::Menu>(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) E().tick(kFrame);
  }
  void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
  float gameTime() { return E().time().time(); }

  // Starts from the launch scene with consent already given and arrives at the menu, closing
  // the app-open advert the splash offers on the way.
  void bootToMenu() {
    prefs().setInt("pricacy", 1);
    content::startGame(E());
    for (int i = 0; i < 60 * 30 && E().activeSceneIndex() != 1; ++i) {
      sdk().closeFullScreen();
      frames(1);
    }
    ASSERT_EQ(E().activeSceneIndex(), 1);
    frames(1);  // the menu starts before its first frame
  }

  engine::GameObject& obj(const std::string& path) {
    engine::GameObject* cur = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      cur = cur ? cur->findDescendant(name) : E().findAny(name);
      if (!cur) throw std::runtime_error("no object " + path);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return *cur;
  }
  bool active(const std::string& path) { return obj(path).activeInHierarchy(); }

  // Press and release at the centre of the object, as a player's tap.
  void tap(const std::string& path) {
    engine::GameObject& o = obj(path);
    ASSERT_TRUE(o.activeInHierarchy()) << path << " is not active";
    engine::Vec2 at = o.get<engine::RectTransform>()->screenCenter();
    ASSERT_EQ(E().system<engine::UiSystem>()->handlerAt(at), &o) << path << " is covered";
    E().input().push(engine::PointerEvent::Type::Down, 1, at);
    frames(1);
    E().input().push(engine::PointerEvent::Type::Up, 1, at);
    frames(1);
  }

  // The ad requests logged from now on: "banner show adaptive", "interstitial show", ...
  size_t markLog() { return E().log().lines().size(); }
  std::vector<std::string> adRequestsSince(size_t mark) {
    std::vector<std::string> out;
    const auto& lines = E().log().lines();
    const std::string prefix = "[first-sdk] request ";
    for (size_t i = mark; i < lines.size(); ++i) {
      const std::string& t = lines[i].text;
      if (t.rfind(prefix, 0) != 0) continue;
      std::string rest = t.substr(prefix.size());
      for (const char* kind : {"banner show", "banner hide", "interstitial show", "rewarded show", "app-open show"}) {
        if (rest.rfind(kind, 0) == 0) {
          // Keep the kind and the banner's format, drop the position.
          std::string shown = rest.substr(0, rest.find(" at "));
          if (shown.rfind("interstitial", 0) == 0 || shown.rfind("rewarded", 0) == 0 || shown.rfind("app-open", 0) == 0)
            shown = std::string(kind);
          out.push_back(shown);
        }
      }
    }
    return out;
  }
  bool bannerShown(engine::adsdk::AdSize::Kind k) { return sdk().bannerOnScreen(k); }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Engine> owned_ = std::make_unique<engine::Engine>();
};

}  // namespace fetest
