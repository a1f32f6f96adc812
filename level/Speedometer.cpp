/*
 * Looks up the player's car when first needed, retrying on later updates until it is found, then
 * rewrites the label only when the rounded speed changes.
 */
#include "level/Speedometer.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "vehicle/car.h"

namespace level {

int Speedometer::shownKmh(float kmh) {
  // Rounding NaN or infinity to an integer has no meaningful result.
  if (!std::isfinite(kmh)) return 0;
  return static_cast<int>(std::lround(std::fabs(kmh)));
}

void Speedometer::update() {
  if (!label) return;
  if (!car_) {
    engine::GameObject* player = engine().find("Player");
    car_ = player ? player->get<vehicle::car>() : nullptr;
    if (!car_) return;
  }
  const int kmh = shownKmh(car_->currentSpeed());
  if (kmh == shown_) return;  // no new text (and no new string) while the figure holds
  shown_ = kmh;
  label->text = std::to_string(kmh) + " km/h";
}

}  // namespace level
