/*
 * Converts between pixels, world space and clip space from the object's transform, the vertical
 * field of view and the engine's screen size. Nothing is cached, so each call uses current values.
 * The tangent of half the field of view scales y, and aspect() widens x.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

Vec2 Camera::pixelSize() const { return engine().screenSize(); }

float Camera::aspect() const {
  Vec2 s = pixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Ray Camera::screenPointToRay(Vec2 screenPx) const {
  Vec2 s = pixelSize();
  float nx = s.x > 0 ? 2.0f * screenPx.x / s.x - 1.0f : 0.0f;
  float ny = s.y > 0 ? 2.0f * screenPx.y / s.y - 1.0f : 0.0f;
  float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  Vec3 local{nx * t * aspect(), ny * t, 1.0f};
  Quat r = transform().rotation();
  Vec3 dir = (r * local).normalized();
  // Start on the near plane, as a picking ray does.
  Vec3 origin = transform().position() + dir * (nearClipPlane / local.magnitude());
  return {origin, dir};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 v = transform().rotation().inverse() * (world - transform().position());
  Vec2 s = pixelSize();
  float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // A point level with the camera has no projection; the screen centre stands in for a division by
  // zero.
  if (std::fabs(v.z) < 1e-12f) return {s.x * 0.5f, s.y * 0.5f, v.z};
  // Behind the camera the negative z mirrors both axes, so callers must check the returned z.
  float nx = v.x / (v.z * t * aspect());
  float ny = v.y / (v.z * t);
  return {(nx + 1.0f) * 0.5f * s.x, (ny + 1.0f) * 0.5f * s.y, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 point) const {
  Vec2 s = pixelSize();
  float nx = s.x > 0 ? 2.0f * point.x / s.x - 1.0f : 0.0f;
  float ny = s.y > 0 ? 2.0f * point.y / s.y - 1.0f : 0.0f;
  float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  Vec3 local{nx * t * aspect() * point.z, ny * t * point.z, point.z};
  return transform().position() + transform().rotation() * local;
}

Mat4 Camera::viewMatrix() const {
  Quat inv = transform().rotation().inverse();
  // The position is rotated too because the translation applies after the rotation; the object's
  // scale is ignored.
  Vec3 t = inv * (-transform().position());
  return Mat4::trs(t, inv, Vec3::one());
}

Mat4 Camera::projectionMatrix() const {
  float f = 1.0f / std::tan(fieldOfView * 0.5f * kDeg2Rad);
  float n = nearClipPlane, fa = farClipPlane;
  Mat4 p;
  for (float& e : p.m) e = 0;
  p.m[0] = f / aspect();
  p.m[5] = f;
  // With near 0.3 and far 1000, z = 0.3 gives 0.30018 - 0.60018 = -0.3, and dividing by w = 0.3
  // yields -1.
  p.m[10] = (fa + n) / (fa - n);
  p.m[11] = 1.0f;
  p.m[14] = -2.0f * fa * n / (fa - n);
  return p;
}

}  // namespace engine
