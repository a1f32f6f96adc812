#pragma once
// The player's car as the layouts are designed around it and as the car is built: body centre at
// ground level is the pivot, +Z forward. One set of figures for the level format, its tools and
// the car itself.
namespace content::car_geometry {

inline constexpr float kWidth = 1.8f;
inline constexpr float kLength = 4.2f;
inline constexpr float kHeight = 1.4f;
inline constexpr float kWheelbase = 2.6f;
inline constexpr float kTrack = 1.5f;
inline constexpr float kWheelRadius = 0.30f;
inline constexpr float kMaxSteerDeg = 40.0f;  // the on-screen wheel's 200 degrees / 5
// The rear axle sits half a wheelbase behind the body centre.
inline constexpr float kRearAxle = -kWheelbase * 0.5f;

}  // namespace content::car_geometry
