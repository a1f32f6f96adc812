/*
 * Turns pointer events pushed at any time into per-frame state. push() only queues; beginFrame()
 * replays the queue in order against held_, the pointers now down, to build the frame's events and
 * touches. pointerPosition() and pointerHeld() read held_, so a pushed event shows there only
 * after the next beginFrame().
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void Input::push(PointerEvent::Type type, int pointerId, Vec2 position) {
  queue_.push_back({type, pointerId, position, {}});
}

const std::vector<PointerEvent>& Input::beginFrame() {
  frameEvents_.clear();
  for (const PointerEvent& raw : queue_) {
    PointerEvent ev = raw;
    // An entry that ended this frame is skipped, so a new press with the same id gets its own
    // entry.
    auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.id == raw.pointerId && !h.ended; });
    if (raw.type == PointerEvent::Type::Down) {
      if (it != held_.end()) continue;  // already down: a duplicate press is ignored
      held_.push_back({raw.pointerId, raw.position, raw.position, true, false});
    } else {
      if (it == held_.end()) continue;  // motion or release of a pointer that is not down
      ev.delta = raw.position - it->position;
      it->position = raw.position;
      if (raw.type == PointerEvent::Type::Up) it->ended = true;
    }
    frameEvents_.push_back(ev);
  }
  queue_.clear();

  touches_.clear();
  for (Held& h : held_) {
    Touch t;
    t.fingerId = h.id;
    t.position = h.position;
    // Net motion over the frame: x going 10, 14, 11 gives events of +4 and -3 but a touch delta of
    // 1.
    t.deltaPosition = h.position - h.frameStart;
    t.phase = h.began   ? TouchPhase::Began
              : h.ended ? TouchPhase::Ended
                        : (t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved);
    touches_.push_back(t);
    h.began = false;
    h.frameStart = h.position;
  }
  // Erased only now, so that the loop above still reports their last touch.
  held_.erase(std::remove_if(held_.begin(), held_.end(), [](const Held& h) { return h.ended; }), held_.end());
  return frameEvents_;
}

Vec2 Input::pointerPosition(int pointerId) const {
  for (const Held& h : held_)
    if (h.id == pointerId) return h.position;
  return {};
}

bool Input::pointerHeld(int pointerId) const {
  for (const Held& h : held_)
    if (h.id == pointerId) return true;
  return false;
}

}  // namespace engine
