#pragma once
// Builds the level's panels into the game scene's canvas "Canvas": the play panel with the
// driving controls, the HUD and the camera button, the pause, complete and fail panels, the
// advert frame, the rating prompt with its star window, and the please-wait and loading
// overlays. Every button calls an operation of the level controller (or the camera rig) by name.
#include <vector>

#include "content/scenes/DrivingPanel.h"

namespace engine {
class GameObject;
class Scene;
class Button;
class RectTransform;
class Text;
}  // namespace engine
namespace level {
class SensorPanel;
class FreeLook;
class TouchFeedback;
class FollowCamera;
class FPSCounter;
class Gamemanager;
class RatingWindow;
class ReplayPlayer;
}  // namespace level

namespace content {

struct LevelPanels {
  engine::GameObject* canvas = nullptr;  // "Canvas", the scene's one UI canvas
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
  engine::GameObject* topUpButton = nullptr;
  engine::Text* FailReason = nullptr;  // the fail panel's reason line
  level::FreeLook* freeLook = nullptr;            // "FreeLook", the play panel's empty part
  level::TouchFeedback* touchFeedback = nullptr;  // on "TouchFeedback", over the play panel
  level::SensorPanel* sensorPanel =
      nullptr;  // "SensorPanel" on the play panel  // "ToggleTopUp", shown in the top view
  engine::Text* leverNum = nullptr;
  engine::Text* chancenum = nullptr;
  std::vector<engine::Text*> Totalcash;  // "Totalcash0" on the play panel, "Totalcash1" on the complete panel
  level::RatingWindow* rating = nullptr;
  engine::Text* ResultStars = nullptr;  // on the complete panel
  engine::Text* ResultTime = nullptr;
  engine::GameObject* NewBest = nullptr;
  engine::Button* OpenSettings = nullptr;     // on the pause card
  engine::GameObject* ReplayPanel = nullptr;  // the replay's strip and timeline
  engine::Text* ReplayTime = nullptr;
  engine::RectTransform* ReplayProgress = nullptr;
  engine::RectTransform* ReplayTouchMark = nullptr;
  engine::GameObject* ReplayPlayButton = nullptr;
  DrivingPanel driving;
};

// Creates the canvas and everything under it; the buttons call gm, the camera button camera.
// All panels start inactive; the menu activates the play panel when a level starts.
inline constexpr float kReplayTimelineWidth = 640;

LevelPanels buildLevelPanels(engine::Scene& scene, level::Gamemanager& gm, level::FollowCamera& camera,
                             level::ReplayPlayer& replay);

// The frame-rate overlay in the top-left corner under the level number, over every screen of the
// canvas: built after the rest so that it draws on top.
level::FPSCounter& buildFpsOverlay(engine::GameObject& canvas);

}  // namespace content
