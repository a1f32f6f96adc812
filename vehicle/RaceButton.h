#pragma once
// The accelerator pedal: pressed, it drives the car forward in drive or backward in reverse, the
// direction taken at the press; released, it lets go.
#include "engine/core/Component.h"

namespace vehicle {

class car;
class GearShift;

class RaceButton : public engine::Component {
  CARPARK_COMPONENT(RaceButton)

 public:
  GearShift* Gearbtn = nullptr;

  bool acceptsPointer() const override { return true; }
  void onStart() override;
  void onDisable() override;
  void onPointerDown(const engine::PointerEvent& ev) override;
  void onPointerUp(const engine::PointerEvent& ev) override;

 private:
  car* Carcontroller = nullptr;
};

}  // namespace vehicle
