#pragma once
// The first-launch hint's own going: shown at the first level start ever, it stays while the new
// player reads it and starts, and goes once the car has moved and then stopped once, so it is
// gone by the first stop instead of covering the lot for the rest of the run.
#include "engine/core/Component.h"

namespace vehicle {
class car;
}

namespace level {

class DriveHint : public engine::Component {
  CARPARK_COMPONENT(DriveHint)

 public:
  static constexpr float kMovedKmh = 3.0f;    // the car counts as moving above this
  static constexpr float kStoppedKmh = 0.5f;  // and as stopped again below this

  void onEnable() override { moved_ = false; }
  void update() override;

 private:
  vehicle::car* car_ = nullptr;  // the player's, found when first needed
  bool moved_ = false;
};

}  // namespace level
