#pragma once
// 2-D placement of a UI rectangle: its local rectangle (origin at its pivot, in canvas units)
// and the affine map from that local space to screen pixels.
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Affine2 {
  // screen = [a c; b d] * p + t
  float a = 1, b = 0, c = 0, d = 1;
  Vec2 t{};

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The local point that maps onto screen point s; false for a degenerate (zero-scale) map.
  bool inverseApply(Vec2 s, Vec2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    Vec2 q = s - t;
    out = {(d * q.x - c * q.y) / det, (-b * q.x + a * q.y) / det};
    return true;
  }
  // this, then (in local terms) a translation by p, a rotation by deg and a scale.
  Affine2 then(Vec2 p, float deg, Vec2 s) const {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    Affine2 local{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p};
    Affine2 out;
    out.a = a * local.a + c * local.b;
    out.b = b * local.a + d * local.b;
    out.c = a * local.c + c * local.d;
    out.d = b * local.c + d * local.d;
    out.t = apply(local.t);
    return out;
  }
  static Affine2 scale(float s) { return {s, 0, 0, s, {}}; }
};

struct RectFrame {
  Affine2 toScreen;
  Vec2 min{};  // local rectangle, canvas units
  Vec2 max{};
  Vec2 size() const { return max - min; }
  bool contains(Vec2 screen) const {
    Vec2 p;
    if (!toScreen.inverseApply(screen, p)) return false;
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace engine
