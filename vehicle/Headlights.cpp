/*
 * Each lateUpdate switches beams and glows together by the ambient light's brightest channel:
 * (0.2, 0.3, 0.79) is below the default 0.8, so they light. Without a scene they stay off.
 */
#include "vehicle/Headlights.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace vehicle {

void Headlights::lateUpdate() {
  const engine::Scene* scene = gameObject().scene();
  bool dark = false;
  if (scene) {
    const engine::Color& a = scene->ambientLight;
    dark = std::max({a.r, a.g, a.b}) < darkBelow;
  }
  on_ = dark;
  for (engine::Light* l : beams)
    if (l) l->setEnabled(dark);
  for (engine::MeshRenderer* g : glows)
    if (g) g->setEnabled(dark);
}

}  // namespace vehicle
