/*
 * Relays a held pointer to the Player's car: onStart looks the car up once, a press sets
 * BreakInput and a release clears it; without a car both do nothing.
 */
#include "vehicle/BreakButton.h"

#include "engine/core/Engine.h"
#include "vehicle/car.h"

namespace vehicle {

void BreakButton::onStart() {
  if (engine::GameObject* player = engine().find("Player")) Carcontroller = player->get<car>();
}

void BreakButton::onPointerDown(const engine::PointerEvent&) {
  if (Carcontroller) Carcontroller->BreakInput = true;
}

void BreakButton::onPointerUp(const engine::PointerEvent&) {
  if (Carcontroller) Carcontroller->BreakInput = false;
}

}  // namespace vehicle
