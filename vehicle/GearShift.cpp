/*
 * Answers a gear change with sound and light on the car onStart found. Only a value of exactly 1
 * counts as reverse; any other stops the warning sound and turns the backlight off.
 */
#include "vehicle/GearShift.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Scrollbar.h"
#include "vehicle/car.h"

namespace vehicle {

void GearShift::onStart() {
  if (engine::GameObject* player = engine().find("Player")) Car = player->get<car>();
}

void GearShift::OnClickGear() {
  if (gearShiftSound) gearShiftSound->play();
  bool reverse = Gear && Gear->value() == 1.0f;
  if (reverse) {
    if (carBackSound) carBackSound->playDelayed(1.0f);
  } else if (carBackSound) {
    carBackSound->stop();
  }
  if (Car && Car->backlight) Car->backlight->setActive(reverse);
}

}  // namespace vehicle
