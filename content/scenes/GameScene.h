#pragma once
// The game scene "menue" is built by one builder per screen, each making its own objects and
// returning a record of what it made: the level world, the level panels, the front end and the
// garage (the driving panel is built by the level panels). The wiring pass then sets every field
// that points from one builder's objects into another's, each in one place.
#include "content/scenes/FrontEnd.h"
#include "content/scenes/Garage.h"
#include "content/scenes/LevelAids.h"
#include "content/scenes/LevelPanels.h"
#include "content/scenes/LevelWorld.h"

namespace engine {
class Scene;
}

namespace content {

// The level side alone: what a level needs without the front end.
struct LevelSide {
  LevelWorld world;
  LevelAids aids;
  LevelPanels panels;
};

struct GameScene {
  LevelSide level;
  FrontEnd frontEnd;
  Garage garage;
};

// The level side's builders, in scene order, without wiring.
LevelSide buildLevelParts(engine::Scene& scene, Layouts layouts = Layouts::Game);
// The level controller's fields, from the level world and the level panels.
void wireLevelSide(LevelSide& level);
// The level side built and wired (test rigs that play levels without the menu).
LevelSide buildLevelSide(engine::Scene& scene, Layouts layouts = Layouts::Game);

// Every builder of the game scene, in scene order, without wiring.
GameScene buildGameSceneParts(engine::Scene& scene);
// The wiring pass: the level side's, then the fields across the level side, the front end and
// the garage.
void wireGameScene(GameScene& game);

}  // namespace content
