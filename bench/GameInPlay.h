#pragma once
// The game as the benches measure it: a fresh game (in-memory store, advert statics reset), its
// game scene loaded at the first level of a mode, and the level entered as the menu enters it.
#include <memory>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "level/Gamemanager.h"
#include "level/LevelRules.h"
#include "level/PrefKeys.h"
#include "vehicle/car.h"

namespace bench {

constexpr int64_t kFrame = 16'666'667;

// Set up, not started: no scene loaded yet.
inline std::unique_ptr<engine::Engine> freshGame(engine::Vec2 screen = {}) {
  ads::AdsManager::resetStaticsForTests();
  ads::AppopenManager::resetForTests();
  auto e = std::make_unique<engine::Engine>();
  e->log().setEcho(false);
  if (screen.x > 0) e->setScreenSize(screen);  // banners take the width at set-up
  content::setupEngine(*e, {});
  return e;
}

struct SceneOptions {
  int type = 1;                  // the mode: 1 day, 2 night, 3 snow, 4 rain
  int level = -1;                // the global level index to enter; -1: the mode's first
  bool play = true;              // enter its first level; false stays on the menu
  bool keepOtherLayouts = true;  // false destroys the 219 layouts not in play
  bool music = false;            // the level's music object on
  engine::Vec2 screen{};         // the screen size, when it matters
};

inline std::unique_ptr<engine::Engine> gameScene(const SceneOptions& o = {}) {
  auto e = freshGame(o.screen);
  e->prefs().setInt(level::keys::Type, o.type);
  e->prefs().setInt(level::keys::Level,
                    o.level >= 0 ? o.level : level::modeRange(o.type).value_or(level::ModeRange{0, 99}).first);
  e->loadSceneNow(content::kGameScene);
  e->tick(kFrame);
  if (!o.play) return e;
  auto& gm = *e->liveInstance<level::Gamemanager>();
  if (!o.keepOtherLayouts)
    for (int i = 0; i < 220; ++i)
      if (gm.levelGameobj[i] && !gm.levelGameobj[i]->activeSelf()) e->destroy(*gm.levelGameobj[i]);
  gm.panelGamePlay->setActive(true);
  if (o.music) gm.music->setActive(true);
  gm.Player->setActive(true);
  gm.RCCCam->setActive(true);
  if (gm.Menupanel) gm.Menupanel->setActive(false);
  gm.StartUp();
  return e;
}

// Full accelerator at full lock left: the car drives circles clear of day level 1's cone.
inline void driveCircles(engine::Engine& e) {
  auto& car = *e.liveInstance<level::Gamemanager>()->EngineSound;
  car.RaceInput = 1.0f;
  car.SteerAngle = -200.0f;
}

}  // namespace bench
