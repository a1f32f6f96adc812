#pragma once
// What stands round a layout's lot: the asphalt over the lot's extent (worn, patched, wet in
// rain, packed snow in snow), direction arrows along the way in, kerbs and a pavement strip round
// it, a grass verge, hedges with a gap where the car comes in, low houses behind them, snow on
// their tops and on the parked cars in snow, and the lamps' pools of light at night. Built once
// per layout (in the game, when the layout is first active), one mesh per material (the hedges
// and houses one per side, so each side's box stays its own size for the camera's sight checks). The hedges and houses stop the car: "Walls"
// holds a static box collider for each piece, the box it is drawn as; nothing else here collides.
#include <memory>
#include <vector>

#include "levels/LevelFormat.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace content {

class Assets;

// The lot's rectangle on the ground, world axes: everything the layout places and every pose of
// its reference drive (with the car's body), plus a margin.
struct LotExtent {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};
inline constexpr float kLotMargin = 2.0f;
inline constexpr float kCameraRoom = 6.0f;  // metres behind the start pose
LotExtent lotExtent(const LevelLayout& layout);

// The layout's mode, 0 day, 1 night, 2 snow, 3 rain, from its index.
int layoutMode(int index);

// The lot's layers above the ground at y = 0: its surface, and the painted arrows on it.
inline constexpr float kLotSurfaceY = 0.007f;
inline constexpr float kArrowY = 0.014f;
inline constexpr float kKerbHeight = 0.14f, kKerbWidth = 0.25f, kPavementWidth = 2.5f, kPavementHeight = 0.1f;
inline constexpr float kVergeWidth = 1.8f;  // grass between the pavement and the hedges
inline constexpr float kHedgeHeight = 1.2f, kHedgeDepth = 0.9f;

// The arrows' places along the reference drive: each a pose on the lot facing the way the car
// drives there (forward gear only, clear of the start and the bay).
std::vector<Pose2> arrowPoses(const LevelLayout& layout);

// Builds "Dressing" under the layout's object, dressed now (in the game, when the layout is first
// active: LayoutBuilder.h).
engine::GameObject& dressLot(engine::GameObject& layoutObject, const LevelLayout& layout, Assets& assets);
// The pieces of the dressing under root, each built switched off and switched on once all are
// built, in build order.
void fillDressing(engine::GameObject& root, const LevelLayout& layout, Assets& assets);

}  // namespace content
