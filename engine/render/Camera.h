#pragma once
// A perspective camera looking along its object's +Z with +Y up. Cameras draw in order of
// depth (lower first); screen points are pixels with the origin at the bottom-left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Component {
  CARPARK_COMPONENT(Camera)

 public:
  enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  ClearFlags clearFlags = ClearFlags::Skybox;
  float depth = 0.0f;
  int cullingMask = ~0;  // layers drawn, one bit per layer
  // The object of the screen this camera belongs to (a world or panel the game switches on and
  // off), or null: while it is set and not active in the hierarchy the camera draws nothing.
  const GameObject* screen = nullptr;

  // Screen size in pixels (the engine's) and its aspect ratio.
  Vec2 pixelSize() const;
  float aspect() const;

  // The ray from the camera through a screen point (pixels, origin bottom-left).
  Ray screenPointToRay(Vec2 screenPx) const;
  // Screen pixels of a world point; z is the distance in front of the camera along its forward
  // axis (negative behind it).
  Vec3 worldToScreenPoint(Vec3 world) const;
  // World point at screen (x, y) and distance z in front of the camera.
  Vec3 screenToWorldPoint(Vec3 screen) const;

  // World to view (camera at the origin, looking along +Z).
  Mat4 viewMatrix() const;
  // View to GL clip space: z maps the near plane to -1 and the far plane to +1, w = view z.
  Mat4 projectionMatrix() const;
};

}  // namespace engine
