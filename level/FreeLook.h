#pragma once
// The free look's surface: the empty part of the play panel, under every control. A finger that
// lands here and drags turns the in-level camera round the car (across) and tilts it (up and
// down); lifting it lets the camera spring back. Only the first finger on the surface looks, so a
// second finger, or one on a pedal or the wheel, keeps doing what it does.
#include "engine/core/Component.h"

namespace level {

class FollowCamera;

class FreeLook : public engine::Component {
  CARPARK_COMPONENT(FreeLook)

 public:
  FollowCamera* Camera = nullptr;
  float degreesPerScreen = 180.0f;  // a drag across the screen's height turns the arm this far

  bool acceptsPointer() const override { return true; }
  void onPointerDown(const engine::PointerEvent& ev) override;
  void onDrag(const engine::PointerEvent& ev) override;
  void onPointerUp(const engine::PointerEvent& ev) override;
  void onDisable() override;

  // The finger looking now, or -1.
  int finger() const { return finger_; }

 private:
  int finger_ = -1;
};

}  // namespace level
