#pragma once
// How the keyboard and a gamepad's stick turn the on-screen steering wheel, and how the
// left/right steering buttons turn the steer (a held button is a held key).
// Keys: a tap nudges the wheel a little, a held key turns it slowly at first and faster the longer
// it is held, and when the keys are let go the hand brings the wheel back to straight, faster the
// faster the car goes, as a real wheel's self-centring does; the spring-back of a wheel that is let
// go is slower and would leave the car turning after the key is up.
// Stick: its position is the wheel's angle, with a dead zone in the middle and no jump at its edge.
// The "steerSensitivity" factor (0.5 to 2) scales the keys' turning, and bends the stick's curve
// (above 1 it turns more for a small push, below 1 less).
namespace vehicle {

class KeySteering {
 public:
  // Degrees of the wheel (a fifth of them at the front wheels).
  static constexpr float kTapDegrees = 8.0f;     // turned at once when a key goes down
  static constexpr float kStartRate = 60.0f;     // degrees a second as the key goes down
  static constexpr float kRampRate = 800.0f;     // the rate grows by this each second held
  static constexpr float kMaxRate = 450.0f;      // and goes no higher
  static constexpr float kReturnRate = 360.0f;   // back to straight with the car standing
  static constexpr float kReturnPerKmh = 18.0f;  // and faster by this for each km/h
  static constexpr float kMaxReturnRate = 720.0f;
  // Below this the stick counts as let go.
  static constexpr float kDeadZone = 0.15f;

  // The wheel angle to turn to this frame, from where it is now: dir -1 a left key held, 1 a
  // right key held, 0 none; full is the wheel's lock each way.
  float keys(int dir, float wheel, float dt, float sensitivity, float speedKmh, float full);
  // The wheel angle for a stick at -1 (full left) .. 1 (full right); 0 inside the dead zone.
  static float stick(float position, float sensitivity, float full);
  // How fast the hand turns the wheel back to straight at a speed, degrees a second.
  static float returnRate(float speedKmh);
  // How fast a key held for `seconds` turns the wheel, degrees a second (before sensitivity).
  static float holdRate(float seconds);
  // Forgets a held key (the hands left the wheel).
  void reset() {
    dir_ = 0;
    heldFor_ = 0;
  }

 private:
  int dir_ = 0;        // the key held at the last step
  float heldFor_ = 0;  // seconds it has been held
};

}  // namespace vehicle
