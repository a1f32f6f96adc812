#pragma once
// A drag surface of the garage screen: forwards every drag to the orbit camera.
#include "engine/core/Component.h"

namespace frontend {

class garageOrbit;

class UI_Drag : public engine::Component {
  CARPARK_COMPONENT(UI_Drag)

 public:
  garageOrbit* Cam = nullptr;

  bool acceptsPointer() const override { return true; }
  void onDrag(const engine::PointerEvent& ev) override;
  void onPointerUp(const engine::PointerEvent&) override {}
};

}  // namespace frontend
