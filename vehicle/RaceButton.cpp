#include "vehicle/RaceButton.h"

#include "engine/core/Engine.h"
#include "engine/ui/Scrollbar.h"
#include "vehicle/GearShift.h"
#include "vehicle/car.h"

namespace vehicle {

void RaceButton::onStart() {
  if (engine::GameObject* player = engine().find("Player")) Carcontroller = player->get<car>();
}

// A finger lifted while the pedal is hidden (pause, level outcome) never reaches it; a hidden
// pedal is a released one, so the car does not drive off by itself when the panel returns.
void RaceButton::onDisable() {
  if (Carcontroller) Carcontroller->RaceInput = 0.0f;
}

void RaceButton::onPointerDown(const engine::PointerEvent&) {
  if (!Carcontroller || !Gearbtn || !Gearbtn->Gear) return;
  // Exact comparisons: only drive and reverse move the car; park and in-between values do not.
  float v = Gearbtn->Gear->value();
  if (v == 0.0f) Carcontroller->RaceInput = 1.0f;
  if (v == 1.0f) Carcontroller->RaceInput = -1.0f;
}

void RaceButton::onPointerUp(const engine::PointerEvent&) {
  if (Carcontroller) Carcontroller->RaceInput = 0.0f;
}

}  // namespace vehicle
