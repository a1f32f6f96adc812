#pragma once
// The player's car as the player sees it: the figures its meshes in the assets room are made to
// and the car builder places them by (the collider is one box of the car's figures).
#include "levels/CarGeometry.h"

namespace content::car_look {

inline constexpr float kSill = car_geometry::kWheelRadius + 0.02f;  // the painted body's bottom
inline constexpr float kWaist = 0.98f;                              // its top, where the cabin starts
inline constexpr float kRoof = car_geometry::kHeight;
inline constexpr float kCabinLength = 2.1f;
inline constexpr float kCabinZ = -0.25f;  // the cabin sits set back

}  // namespace content::car_look
