#pragma once
// One of the two steering buttons that stand in for the wheel: it knows whether a finger is on it
// and lights up while one is. The pair's level::SteerButtons turns the steer from that.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vehicle {

class SteerButton : public engine::Component {
  CARPARK_COMPONENT(SteerButton)

 public:
  int direction = 0;  // -1 steers left, 1 right
  engine::Color pressedColor{0.35f, 0.5f, 0.8f, 0.95f};

  bool held() const { return fingers_ > 0; }

  bool acceptsPointer() const override { return true; }
  void onPointerDown(const engine::PointerEvent&) override;
  void onPointerUp(const engine::PointerEvent&) override;
  // A finger lifted while the button is hidden never reaches it: a hidden button is let go.
  void onDisable() override;

 private:
  void light(bool on);

  int fingers_ = 0;
  bool lit_ = false;
  engine::Color idle_{};
};

}  // namespace vehicle
