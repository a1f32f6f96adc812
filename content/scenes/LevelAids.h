#pragma once
// The driving aids drawn in the level's world: the guide lines on the ground ("GuideLines", its
// mesh on "GuideLines/Lines"), the arrow toward the bay ("BayArrow", drawn on "BayArrow/Arrow")
// and the bay's corner lights ("BayCorners" with "BayCorner_1" .. "BayCorner_4"). Their links to
// the car, the gear selector, the level controller and the camera are set by the wiring pass.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace level {
class BayArrow;
class BayCorners;
class GuideLines;
}  // namespace level

namespace content {

struct LevelAids {
  engine::GameObject* guides = nullptr;  // "GuideLines"
  level::GuideLines* guideLines = nullptr;
  engine::GameObject* arrow = nullptr;  // "BayArrow"
  level::BayArrow* bayArrow = nullptr;
  engine::GameObject* corners = nullptr;  // "BayCorners"
  level::BayCorners* bayCorners = nullptr;
};

LevelAids buildLevelAids(engine::Scene& scene);

}  // namespace content
