#pragma once
// The level's world in the game scene: the ground, the level controller "GameManager", the car
// with its collision watcher, crash sound and completion effect, the in-level camera rig, the
// music and start sound, the four weather sets and the 220 layouts. The controller's fields are
// left to the game scene's wiring pass.
#include <array>

#include "content/CarFactory.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace level {
class FollowCamera;
class Gamemanager;
class ReplayPlayer;
class ReplayRecorder;
}  // namespace level

namespace content {

enum class Layouts {
  Game,  // the 220 layouts the game ships; the hand-made ones if those cannot be built
  Test,  // the hand-made test layouts (a straight run into the bay)
};

struct LevelWorld {
  engine::GameObject* ground = nullptr;            // "Ground"
  engine::GameObject* gameManager = nullptr;       // "GameManager"
  level::Gamemanager* gm = nullptr;                // on it
  level::ReplayPlayer* replay = nullptr;           // on it too
  level::ReplayRecorder* recorder = nullptr;       // on the car
  engine::GameObject* replayMarker = nullptr;      // "ReplayMarker", inactive: over the first touch
  CarParts car;                                    // "Player", inactive
  engine::GameObject* completionEffect = nullptr;  // the car's first child
  engine::GameObject* crashSound = nullptr;
  engine::GameObject* camera = nullptr;  // "RCCCam", inactive
  level::FollowCamera* followCamera = nullptr;
  engine::GameObject* music = nullptr;             // "music", inactive
  engine::GameObject* startSound = nullptr;        // "CarStartaudio", inactive
  std::array<engine::GameObject*, 4> lighting{};   // each mode's light and sky
  std::array<engine::GameObject*, 4> weathers{};   // each mode's falling snow or rain
  std::array<engine::GameObject*, 220> layouts{};  // by global level index
  std::array<float, 220> par{};                    // each layout's par seconds (0 for the test ones)
  std::array<engine::GameObject*, 3> touchFlashes{};  // "TouchFlash0".., inactive: a touch's red flash
};

LevelWorld buildLevelWorld(engine::Scene& scene, Layouts layouts = Layouts::Game);

}  // namespace content
