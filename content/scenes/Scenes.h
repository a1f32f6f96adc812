#pragma once
// Builders of the game's two scenes.
#include "engine/core/Engine.h"

namespace content {

constexpr int kLaunchScene = 0;
constexpr int kGameScene = 1;

// Scene 0: splash, privacy consent, loading panel, advert bootstrap, update check.
void buildLaunchScene(engine::Scene& scene);
// Scene 1 ("menue"): menu, garage, level selection, the car and its controls, the level
// controller and all 220 layouts.
void buildGameScene(engine::Scene& scene);

}  // namespace content
