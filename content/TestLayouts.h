#pragma once
// Hand-made level layouts used until the layout loader fills all 220 from the level files: a
// start point, a straight run to a bay of six triggers with four markings, and a few obstacles
// tagged "Fail". Every index gets a layout, so the level controller's array is complete.
#include <array>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// Geometry of the test layout, in its own space (all layouts sit at the world origin).
namespace test_layout {
inline constexpr engine::Vec3 kStart{0, 0.05f, 0};
inline constexpr engine::Vec3 kBayCentre{0, 0, 15};  // the bay's head is toward +Z
inline constexpr float kBayWidth = 3.0f;
inline constexpr float kBayLength = 5.6f;
inline constexpr engine::Vec3 kConeLeft{-2.6f, 0, 7};
inline constexpr engine::Vec3 kConeRight{2.6f, 0, 7};
inline constexpr engine::Vec3 kWall{0, 0, 20.5f};
inline constexpr engine::Vec3 kBollard{-6, 0, 4};  // untagged: touching it costs nothing
}  // namespace test_layout

// One layout "levelGameobj<index>", a root of scene, built inactive.
engine::GameObject& buildTestLayout(engine::Scene& scene, int index);

// All 220 layouts, indexed by global level index.
std::array<engine::GameObject*, 220> buildTestLayouts(engine::Scene& scene);

}  // namespace content
