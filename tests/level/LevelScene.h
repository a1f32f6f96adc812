#pragma once
// A headless game scene with the level side only (no menu): the car, its controls, the level
// controller, the panels, weather and the 220 layouts, on a real physics world, UI and audio.
// Tests do what the menu does to start a level, then drive the level through the controller's
// operations, the buttons and the physics.
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "content/AdConfig.h"
#include "content/TestLayouts.h"
#include "content/scenes/GameScene.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"
#include "vehicle/car.h"

namespace leveltest {

inline constexpr float kPark = 1.0f / 3.0f;  // the driving panel's P step

class LevelScene {
 public:
  // With a data folder, saved data lives in its store file, as in the game; without, in memory.
  explicit LevelScene(const std::filesystem::path& dataDir = {}) {
    ads::AdsManager::resetStaticsForTests();
    engine.log().setEcho(false);
    if (!dataDir.empty()) engine.setPrefs(std::make_unique<engine::SqlitePrefs>(dataDir, engine.log()));
    engine.addSystem(std::make_unique<engine::PhysicsWorld>());
    engine.addSystem(std::make_unique<engine::UiSystem>());
    engine.addSystem(std::make_unique<engine::AudioSystem>());
    ads = &engine.addSystem(std::make_unique<engine::adsdk::AdSdk>());
    engine.registerScene(1, "menue", [this](engine::Scene& s) {
      scene = &s;
      content::addAdBootstrap(s);
      side = content::buildLevelSide(s, content::Layouts::Test);
    });
  }

  ~LevelScene() { ads::AdsManager::resetStaticsForTests(); }

  engine::Prefs& prefs() { return engine.prefs(); }
  level::Gamemanager& gm() { return *side.world.gm; }
  engine::GameObject& player() { return *side.world.car.root; }
  engine::RigidBody& body() { return *side.world.car.body; }
  engine::GameObject& layout(int i) { return *gm().levelGameobj[i]; }

  // Loads the scene; the level controller's start-up runs in the first frame.
  void load() {
    engine.loadSceneNow(1);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick(16'666'667);
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
  // Runs on, closing every full-screen advert as soon as it is up, as a player would.
  void runClosingAdverts(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) {
      frames(1);
      if (ads->fullScreen().kind != engine::adsdk::FullScreenKind::None) ads->closeFullScreen();
    }
  }

  // What the menu does at the end of its level-start routine.
  void startLevel(int type, int level) {
    prefs().setInt(level::keys::Type, type);
    prefs().setInt(level::keys::Level, level);
    side.panels.panelGamePlay->setActive(true);
    side.world.music->setActive(true);
    player().setActive(true);
    side.world.camera->setActive(true);
    gm().StartUp();
    frames(2);
  }

  // Puts the car at rest in the active layout's bay (or reversed into it).
  void placeInBay(bool reversed = false, engine::Vec3 offset = {}) {
    engine::Vec3 at = content::test_layout::kBayCentre + offset;
    player().transform().setPosition(at + engine::Vec3{0, 0.05f, 0});
    player().transform().setRotation(engine::Quat::euler(0, reversed ? 180.0f : 0.0f, 0));
    body().stop();
  }
  void placeAt(engine::Vec3 at, float heading = 0) {
    player().transform().setPosition(at);
    player().transform().setRotation(engine::Quat::euler(0, heading, 0));
    body().stop();
  }

  void setGear(float v) { gm().Gear->setValue(v); }

  // Colour of a bay marking of the active layout.
  engine::Color marking(int n) {
    engine::GameObject* m = engine.find("Area_Finish_Model_" + std::to_string(n));
    return m ? m->get<engine::MeshRenderer>()->material()->color : engine::Color{-1, -1, -1, -1};
  }
  int activeLayouts() {
    int n = 0;
    for (engine::GameObject* l : gm().levelGameobj) n += l->activeSelf() ? 1 : 0;
    return n;
  }
  bool active(engine::GameObject* o) { return o && o->activeInHierarchy(); }
  engine::adsdk::FullScreenState fullScreen() { return ads->fullScreen(); }

  engine::Engine engine;
  engine::adsdk::AdSdk* ads = nullptr;
  engine::Scene* scene = nullptr;
  content::LevelSide side;
};

}  // namespace leveltest
