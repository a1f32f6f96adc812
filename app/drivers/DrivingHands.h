#pragma once
// Fingers on the in-level driving controls, for every driver that is not a person's finger (the
// autopilot, the keyboard and the gamepad): each finger is a pointer id of the driver's own, and
// all it does is push pointer events into engine.input() as a touch screen would, so the
// controls' own code decides what the car does. Call the methods before the frame's tick.
#include <utility>

#include "engine/core/Engine.h"

namespace engine {
class GameObject;
class Scrollbar;
}  // namespace engine
namespace vehicle {
class SteerWheel;
}
namespace level {
class SteerButtons;
}

namespace app {

// The screen point at the centre of a UI object's rect.
engine::Vec2 screenCentreOf(const engine::GameObject& obj);

// Where a finger takes the gear selector's handle (its centre) and where it lets go for the
// selector to read `value` (0 D, 1/3 P, 2/3 N, 1 R), in screen pixels.
std::pair<engine::Vec2, engine::Vec2> gearDragPoints(const engine::Scrollbar& gear, float value);

class DrivingHands {
 public:
  // The four pointer ids this driver's fingers use; they must not clash with any other driver's.
  struct Fingers {
    int wheel, gas, brake, gear;
  };
  DrivingHands(engine::Engine& engine, Fingers ids) : engine_(engine), ids_(ids) {}

  // Looks the controls up; true when the accelerator and a steering control (the wheel, or the
  // left/right buttons in its place) are on screen.
  bool findControls();
  // The wheel, or nullptr while the steering buttons stand in its place.
  vehicle::SteerWheel* steer() const { return steer_; }
  level::SteerButtons* steerButtons() const { return steerButtons_; }
  engine::Scrollbar* gear() const { return gear_; }

  // Pedals: a finger pressed on (or lifted from) the pedal's centre; repeats do nothing.
  void holdGas(bool down);
  void holdBrake(bool down);
  bool gasHeld() const { return gasHeld_; }
  bool brakeHeld() const { return brakeHeld_; }

  // Turns the held wheel towards targetDegrees by at most maxStepDegrees this frame, gripping it
  // first when no finger holds it.
  void setWheel(float targetDegrees, float maxStepDegrees);
  // Lets go where the finger is; the wheel then springs back by itself.
  void releaseWheel();
  bool wheelHeld() const { return wheelHeld_; }
  // With the steering buttons: the wheel's finger held on the left (-1) or right (1) button, or
  // lifted (0).
  void holdSteer(int direction);

  // Drags the selector's handle to `value` over a few frames, one call a frame; true on the call
  // that lifts the finger.
  bool dragGear(float value);
  bool gearDragging() const { return gearFrames_ >= 0; }

  // Every finger off the controls.
  void releaseAll();

 private:
  void press(int id, engine::GameObject* obj, bool& held, engine::Vec2& at);
  void release(int id, bool& held, engine::Vec2 at);

  engine::Engine& engine_;
  Fingers ids_;
  engine::GameObject* wheel_ = nullptr;
  engine::GameObject* gas_ = nullptr;
  engine::GameObject* brake_ = nullptr;
  engine::Scrollbar* gear_ = nullptr;
  vehicle::SteerWheel* steer_ = nullptr;
  level::SteerButtons* steerButtons_ = nullptr;
  engine::GameObject* steerButtonHeld_ = nullptr;
  engine::Vec2 steerButtonAt_{};
  bool gasHeld_ = false, brakeHeld_ = false, wheelHeld_ = false;
  engine::Vec2 gasAt_{}, brakeAt_{}, wheelFinger_{};
  float fingerAngle_ = 90;  // the wheel finger's place, degrees clockwise from the top
  int gearFrames_ = -1;     // frames into a gear drag, -1 none
  engine::Vec2 gearFrom_{}, gearTo_{};
};

}  // namespace app
