/*
 * Counts the fingers on the button so it stays lit until the last one lifts; disabling drops them
 * all. light() saves the idle colour only when turning lit, so repeated presses cannot overwrite
 * it.
 */
#include "vehicle/SteerButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace vehicle {

void SteerButton::onPointerDown(const engine::PointerEvent&) {
  ++fingers_;
  light(true);
}

void SteerButton::onPointerUp(const engine::PointerEvent&) {
  if (fingers_ > 0) --fingers_;
  if (fingers_ == 0) light(false);
}

void SteerButton::onDisable() {
  fingers_ = 0;
  light(false);
}

void SteerButton::light(bool on) {
  auto* image = gameObject().get<engine::Image>();
  if (!image || on == lit_) return;
  if (on) idle_ = image->color;
  image->color = on ? pressedColor : idle_;
  lit_ = on;
}

}  // namespace vehicle
