#pragma once
// Raw pointer and touch input. Screen pixels have their origin at the bottom-left, y up.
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
