#pragma once
// Drives with the keyboard or a gamepad through the on-screen controls, as a player's fingers
// would: held keys hold fingers on the pedals, turn the steering wheel (let go, it springs back
// by itself), drag the gear selector and tap the pause and camera-view buttons. It never writes
// the car's inputs.
// The back key (Escape, a gamepad's Start) is the phone's back button: during play it taps the
// pause button, with the pause panel up it taps Resume, and over a full-screen advert it closes
// the advert as the advert's X does. Anywhere else it does nothing.
// F3 shows or hides the frame-rate overlay on every screen.
// Drives only while the driving panel is on screen; call step() once per frame before the tick,
// also while a full-screen advert pauses the game.
#include <array>
#include <optional>
#include <string_view>

#include "app/drivers/DrivingHands.h"
#include "vehicle/KeySteering.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace app {

// The engine's keys. Scripts name the ones the game plays with as "Up" .. "F11" (Num1..Num4 are
// "1".."4"); the window also reads the number pad's digits as the gear keys.
using engine::Key;
using engine::kKeyCount;
std::optional<Key> keyNamed(std::string_view name);
// Every key name, for messages: "Up Down ... F11".
const char* keyNames();

// The keyboard as the window or a script holds it: which keys are down now, and which went down
// since the last frame.
struct KeyStates {
  std::array<bool, kKeyCount> held{}, pressed{};
  bool isHeld(Key k) const { return held[static_cast<size_t>(k)]; }
  bool wentDown(Key k) const { return pressed[static_cast<size_t>(k)]; }
};

// What the player holds this frame, from whichever device (the desktop loop fills it in).
struct DriveKeys {
  bool accelerate = false, brake = false, left = false, right = false;
  float steer = 0;        // a stick: -1 full left .. 1 full right
  float accelerator = 0;  // triggers: 0 .. 1
  float brakePedal = 0;
  int gear = -1;      // a gear key went down this frame: 0 D, 1 P, 2 N, 3 R; -1 none
  bool back = false;  // the back key went down this frame
  bool view = false;  // the camera-view key went down this frame
  bool fps = false;   // the frame-rate overlay's key went down this frame
};

// What the keyboard asks of the driver: the one reading of the keys, for the window and scripts.
DriveKeys driveKeysOf(const KeyStates& keys);

class KeyboardDriver {
 public:
  // Pointer ids of its fingers: clear of the mouse (0), touch (1 and up, a few), the script
  // driver's named fingers and the autopilot (900s).
  static constexpr DrivingHands::Fingers kFingers{801, 802, 803, 804};
  static constexpr int kPauseFinger = 805;
  static constexpr int kViewFinger = 806;
  // How fast the hand follows the stick to the wheel angle it asks for, degrees a second.
  static constexpr float kStickRate = 400.0f;

  explicit KeyboardDriver(engine::Engine& engine) : engine_(engine), hands_(engine, kFingers) {}

  void step(const DriveKeys& keys, float dt);

 private:
  // Presses a button of a panel with its own finger; the finger lifts at the next step.
  // False when the button is not on screen (or something covers it).
  bool tap(const char* panel, const char* button, int finger);
  // The steering keys or the stick on the wheel, or the hand off it.
  void steerWheel(const DriveKeys& k, float dt);

  engine::Engine& engine_;
  DrivingHands hands_;
  int tapFinger_ = -1;  // a finger down on a button since the last step
  engine::Vec2 tapAt_{};
  int gearWanted_ = -1;     // the last gear key, until the selector shows it
  int dragGear_ = 0;        // the gear the running drag goes to
  bool regripGas_ = false;  // the accelerator takes its direction at the press
  vehicle::KeySteering steering_;
  bool keyHand_ = false;  // the wheel's finger is the keys' (it brings the wheel back when they are up)
};

}  // namespace app
