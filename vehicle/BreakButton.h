#pragma once
// The brake pedal: held, the car brakes.
#include "engine/core/Component.h"

namespace vehicle {

class car;

class BreakButton : public engine::Component {
  CARPARK_COMPONENT(BreakButton)

 public:
  bool acceptsPointer() const override { return true; }
  void onStart() override;
  void onPointerDown(const engine::PointerEvent& ev) override;
  void onPointerUp(const engine::PointerEvent& ev) override;

 private:
  car* Carcontroller = nullptr;
};

}  // namespace vehicle
