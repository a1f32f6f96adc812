/*
 * Turns the screen size into the canvas's scale and root rectangle, and tells the UiSystem when
 * the canvas is enabled or disabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
  Vec2 s = engine().screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.0f;
  float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: twice the reference width and half its height
  // at match 0.5 give exp2(1 + (-1 - 1) * 0.5) = 1.
  return std::exp2(lw + (lh - lw) * clamp01(matchWidthOrHeight));
}

RectFrame Canvas::rootFrame() const {
  float k = scaleFactor();
  RectFrame f;
  f.toScreen = Affine2::scale(k);
  f.max = engine().screenSize() / k;
  return f;
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->get<Canvas>()) return false;
  return true;
}

void Canvas::onEnable() {
  system_ = engine().system<UiSystem>();
  if (system_) system_->canvasEnabled(*this);
}

void Canvas::onDisable() {
  if (system_) system_->canvasDisabled(*this);
  system_ = nullptr;
}

}  // namespace engine
