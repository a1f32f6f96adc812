#pragma once
// The game scene is built in two halves: the level side (level controller, level panels, car,
// driving controls, layouts) and the front-end side (menu, level selection, garage, orbit
// camera). Each half fills in its part of this record; the game scene then wires the
// references that cross between them.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace level {
class Gamemanager;
}
namespace frontend {
class Menu;
class garageOrbit;
}  // namespace frontend

namespace content {

struct GameSceneRefs {
  engine::Scene* scene = nullptr;
  engine::GameObject* canvas = nullptr;  // the game scene's UI canvas root

  // Level side.
  level::Gamemanager* gm = nullptr;
  engine::GameObject* gameManager = nullptr;    // "GameManager"
  engine::GameObject* player = nullptr;         // "Player"
  engine::GameObject* panelGamePlay = nullptr;  // in-level panel with the driving controls
  engine::GameObject* music = nullptr;          // in-level music
  engine::GameObject* rccCam = nullptr;         // in-level camera rig

  // Front-end side.
  frontend::Menu* menu = nullptr;
  frontend::garageOrbit* orbit = nullptr;
  engine::GameObject* menupanel = nullptr;
  engine::GameObject* garage = nullptr;
};

// Builds the menu, level selection, garage and orbit camera into the game scene and fills the
// front-end side of refs; wires the menu to the level side already in refs.
void buildFrontEnd(GameSceneRefs& refs);

}  // namespace content
