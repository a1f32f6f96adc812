#pragma once
// Builds the level's panels into the game scene's canvas: the play panel with the driving
// controls and the HUD, the pause, complete and fail panels, the advert frame, the rating prompt
// with its star window, and the please-wait and loading overlays. Every button calls an operation
// of the level controller by name.
#include <vector>

#include "content/CarFactory.h"
#include "content/scenes/DrivingPanel.h"
#include "content/scenes/GameScene.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
namespace level {
class Gamemanager;
class RatingWindow;
}  // namespace level

namespace content {

struct LevelPanels {
  engine::GameObject* panelGamePlay = nullptr;
  engine::GameObject* panelGamePaus = nullptr;
  engine::GameObject* panelGameCompleat = nullptr;
  engine::GameObject* panelGamefail = nullptr;
  engine::GameObject* Cutomads = nullptr;
  engine::GameObject* RateUsPanel = nullptr;
  engine::GameObject* PleaseWaitpanel = nullptr;
  engine::GameObject* loadongPanel = nullptr;
  engine::GameObject* Wrong = nullptr;
  engine::GameObject* Hand = nullptr;
  engine::Text* leverNum = nullptr;
  engine::Text* chancenum = nullptr;
  std::vector<engine::Text*> Totalcash;  // "Totalcash0" on the play panel, "Totalcash1" on the complete panel
  level::RatingWindow* rating = nullptr;
  DrivingPanel driving;
};

// The level side of the game scene: the ground, the car with its collision watcher and completion
// effect, the in-level camera rig, the music and start sound, the four weather sets, the 220
// layouts, the canvas with the level's panels and the level controller "GameManager" wired to
// all of it. Fills the level side of refs (and refs.canvas); the front end is built afterwards.
struct LevelSide {
  LevelPanels panels;
  CarParts car;
  engine::GameObject* crashSound = nullptr;
  engine::GameObject* completionEffect = nullptr;
};
enum class Layouts {
  Game,  // the 220 layouts the game ships; the hand-made ones if those cannot be built
  Test,  // the hand-made test layouts (a straight run into the bay)
};
LevelSide buildLevelSide(GameSceneRefs& refs, Layouts layouts = Layouts::Game);

// Builds everything under canvas (a root canvas object) and binds the buttons to gm. All panels
// start inactive; the menu activates the play panel when a level starts.
LevelPanels buildLevelPanels(engine::GameObject& canvas, level::Gamemanager& gm);

}  // namespace content
