#pragma once
// The gear selector: a scroll bar whose value picks drive (0), park (0.2..0.4), reverse (1) or
// no drive (anything else). Every change clicks; reverse lights the reversing lights and starts
// the reverse warning a second later.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Scrollbar;
}  // namespace engine

namespace vehicle {

class car;

class GearShift : public engine::Component {
  CARPARK_COMPONENT(GearShift)
  CARPARK_OPERATIONS(GearShift, OnClickGear)

 public:
  engine::AudioSource* gearShiftSound = nullptr;
  engine::AudioSource* carBackSound = nullptr;
  engine::Scrollbar* Gear = nullptr;

  void OnClickGear();

  void onStart() override;
  car* controlledCar() const { return Car; }

 private:
  car* Car = nullptr;
};

}  // namespace vehicle
