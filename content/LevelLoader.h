#pragma once
// Builds the scene objects of the level layouts: "levelGameobj<index>" holding "Player_Position",
// the bay "Finish" with its corner volumes "TriggerPoint_1".."_4", the head volume
// "TriggerPoint_F" and the markings "Area_Finish_Model_1".."_4", the obstacles (tag "Fail", each
// with its own material and a box collider) and the decorations (no colliders). Layouts are
// built inactive; the level controller activates one at a time. The game builds a layout's
// objects only when it is first active (content/scenes/LayoutBuilder.h).
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "levels/LevelFormat.h"

namespace engine {
class GameObject;
}

namespace content {

// Height above the ground at which the car is put on a start point.
inline constexpr float kStartHeight = 0.05f;

// One layout under parent, named "levelGameobj<index>", inactive.
engine::GameObject& buildLevelLayout(engine::GameObject& parent, const LevelLayout& layout);
// The layout's object alone: "levelGameobj<index>" under parent, inactive and empty.
engine::GameObject& layoutObject(engine::GameObject& parent, int index);
// What the layout places, under its object: "Player_Position", the bay, the obstacles, the
// decorations. Each is built switched off and switched on once all are built, in build order, so
// on an active object every component is set up in full before it wakes, and they wake in the
// order a walk of the finished tree gives.
void fillLevelLayout(engine::GameObject& layoutObject, const LevelLayout& layout);

struct LayoutSet {
  std::array<engine::GameObject*, kLayoutCount> objects{};  // by global level index
  std::array<float, kLayoutCount> par{};                    // each layout's par seconds
  std::optional<LevelError> error;                          // set: nothing was built
  bool ok() const { return !error; }
};

// All 220 layouts under parent from parsed data. A parse error or a missing or repeated index is
// reported and nothing is built. (The reference drives are checked by the level tests, not here:
// the check sweeps the car along every drive and costs far more than the scene's build budget.)
LayoutSet buildLevelLayouts(engine::GameObject& parent, const ParseResult& parsed);
// The same, each layout's object made by `make` from its layout (which it may take).
using LayoutMaker = std::function<engine::GameObject&(engine::GameObject& parent, LevelLayout& layout)>;
LayoutSet buildLevelLayouts(engine::GameObject& parent, ParseResult& parsed, const LayoutMaker& make);
// The same from the four mode files' text (kModeFiles order); never throws on malformed text.
LayoutSet buildLevelLayouts(engine::GameObject& parent, const std::array<std::string_view, 4>& texts);
// The layouts the game ships (built into the binary).
LayoutSet buildGameLayouts(engine::GameObject& parent);

// The parked cars' model files, by body: hatchback, saloon, SUV, van.
inline constexpr std::array<const char*, 4> kParkedBodies = {"car_hatchback", "car_saloon", "car_suv", "car_van"};
inline constexpr int kParkedPaints = 6;  // blue, silver, white, black, green, yellow
// Which body (an index into kParkedBodies) and paint a parked car shows, chosen from its index in
// the layout and its footprint, so every run looks the same and neighbours differ.
struct ParkedLook {
  int body = 0;
  int paint = 0;
};
ParkedLook parkedLook(int index, float sizeX, float sizeZ);

// Corner volumes of a bay in the bay's own space (centre, size): the car's 1.8 x 4.2 m body
// reaches into all four only while it stands within the bay. Exposed for the tests.
struct BayVolume {
  float x, z, sizeX, sizeZ;
};
std::array<BayVolume, 4> cornerVolumes(float bayWidth, float bayLength);
// The head volume: the head half of the bay, a little past its head line.
BayVolume headVolume(float bayWidth, float bayLength);

}  // namespace content
