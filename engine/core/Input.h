#pragma once
// Raw pointer and touch input, and the keyboard keys and gamepad parts the game reads. Screen
// pixels have their origin at the bottom-left, y up.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;
  Vec2 position;  // screen pixels
  Vec2 delta;     // motion since the previous event of this pointer
};

// The keyboard keys the game reads, named for what they are; the window layer maps its system's
// key codes to these, so nothing above it sees a window system's codes. Num1..Num4 are the digit
// row, Keypad1..Keypad4 the same digits on the number pad.
enum class Key {
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Num1,
  Num2,
  Num3,
  Num4,
  Escape,
  C,
  F3,
  F11,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Return,
  LeftAlt,
  RightAlt
};
constexpr int kKeyCount = static_cast<int>(Key::RightAlt) + 1;

// A gamepad in the common layout: four face buttons (A at the bottom, B right, X left, Y top),
// two sticks, two shoulder buttons and two triggers.
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::DpadRight) + 1;
// Sticks in -1..1 (x right, y down), triggers in 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int kPadAxisCount = static_cast<int>(PadAxis::RightTrigger) + 1;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // motion since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Queued by the platform layer or the script driver; consumed at the start of a frame.
  void push(PointerEvent::Type type, int pointerId, Vec2 position);
  // Start of a frame: turns the queued events into this frame's touches and returns the events
  // (with their deltas) for pointer routing. The returned list is valid until the next call.
  const std::vector<PointerEvent>& beginFrame();

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Vec2 pointerPosition(int pointerId) const;
  bool pointerHeld(int pointerId) const;

 private:
  struct Held {
    int id;
    Vec2 position;
    Vec2 frameStart;
    bool began;
    bool ended;
  };
  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<Held> held_;
  std::vector<Touch> touches_;
};

}  // namespace engine
